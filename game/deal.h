#pragma once

#include "game/board.h"

#include <QString>

namespace tk {
class Random;
}

namespace game {

// How one table of a deal is drawn: each value is floor(R * scale + offset),
// and an attempt is kept only if every value is at most `largest` and no two
// are equal.
struct DrawRule {
    double scale;
    double offset;
    float largest;
};

// Addends 0..10: drawing from 0..11 and throwing 11 away is how the game has
// always dealt, and it keeps every addend equally likely.
inline constexpr DrawRule kAddends{12.0, 0.0, 10.0f};
inline constexpr DrawRule kCarrotCells{24.0, 1.0, 24.0f};

// Draws values[1..count] one attempt after the other, re-seeding from the
// clock before each, until an attempt is kept; no value of a rejected attempt
// survives. Returns the number of attempts.
int drawDistinct(tk::Random &random, float *values, int count, DrawRule rule);

// Every cell's expected sum and how many characters its answer has.
void workOutSums(const Table<kColumns> &colonne, const Table<kRows> &righe,
                 Table<kCells> &somme, std::array<int, kCells + 1> &cifre);

// A game number as the players see it: plain decimal, no sign or separator.
QString numberText(float value);

} // namespace game
