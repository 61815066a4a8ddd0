/*
 * Draws a deal's tables and works out the cell sums: drawDistinct repeats whole attempts until one
 * has every value in range and none equal, and workOutSums adds each cell's row and column
 * headers.
 */
#include "game/deal.h"

#include "toolkit/random.h"

#include <cmath>

namespace game {

int drawDistinct(tk::Random &random, float *values, int count, DrawRule rule) {
    for (int attempts = 1;; ++attempts) {
        random.reseedFromClock();
        bool kept = true;
        for (int i = 1; i <= count; ++i) {
            // With kAddends, R = 0.95 gives floor(11.4) = 11, above largest 10, so the whole
            // attempt is drawn again.
            values[i] = static_cast<float>(std::floor(random.next() * rule.scale + rule.offset));
            if (values[i] > rule.largest)
                kept = false;
            for (int j = 1; j < i; ++j)
                if (values[j] == values[i])
                    kept = false;
        }
        if (kept)
            return attempts;
    }
}

void workOutSums(const Table<kColumns> &colonne, const Table<kRows> &righe,
                 Table<kCells> &somme, std::array<int, kCells + 1> &cifre) {
    for (int k = 1; k <= kCells; ++k) {
        somme[k] = righe[rowOf(k)] + colonne[columnOf(k)];
        cifre[k] = static_cast<int>(numberText(somme[k]).size());
    }
}

QString numberText(float value) { return QString::number(static_cast<long>(value)); }

} // namespace game
