/*
 * Checks the deal arithmetic of game/deal.h without any window: how the 24 cells map to rows and
 * columns, drawDistinct's distinct draws of addends and carrot cells with the number of attempts
 * it returns and its one clock read per attempt, and workOutSums with numberText for each cell's
 * sum and its printed length. Tables are indexed from 1 with slot 0 set aside, and each draw here
 * writes slots 1 to count.
 */
#include "game/deal.h"
#include "toolkit/random.h"

#include <QtTest>

#include <set>

using namespace game;

class DealTest : public QObject {
    Q_OBJECT

private slots:
    void cellsAreNumberedRowByRow_data();
    void cellsAreNumberedRowByRow();
    void addendsAreDistinctAndWithinZeroToTen();
    void carrotCellsAreDistinctAndReachEveryCell();
    void attemptsMatchTheRejectionRates();
    void everyAttemptReseedsFromTheClock_data();
    void everyAttemptReseedsFromTheClock();
    void sumsAndTheirLengths_data();
    void sumsAndTheirLengths();
};

// With six cells per row, cell = (row - 1) * 6 + column; for cell 16 that is row 3, column 4,
// since 2 * 6 + 4 = 16. The rows take both ends of the top row and both corners of the bottom row.
void DealTest::cellsAreNumberedRowByRow_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("first") << 1 << 1 << 1;
    QTest::newRow("end of top row") << 6 << 1 << 6;
    QTest::newRow("cell 7") << 7 << 2 << 1;
    QTest::newRow("middle") << 16 << 3 << 4;
    QTest::newRow("bottom left") << 19 << 4 << 1;
    QTest::newRow("last") << 24 << 4 << 6;
}

// All three functions are checked on each row, so rowOf and columnOf must undo cellAt and cellAt
// must undo them.
void DealTest::cellsAreNumberedRowByRow() {
    QFETCH(int, cell);
    QFETCH(int, row);
    QFETCH(int, column);
    QCOMPARE(rowOf(cell), row);
    QCOMPARE(columnOf(cell), column);
    QCOMPARE(cellAt(row, column), cell);
}

void DealTest::addendsAreDistinctAndWithinZeroToTen() {
    tk::Random random;
    std::set<float> seen;
    // In 2000 deals of each size the odds strongly favour every whole number from 0 to 10 turning
    // up, so the set size at the end shows neither end of the range is cut off.
    for (int deal = 0; deal < 2000; ++deal) {
        // Rows and columns share one table sized for the column count; after a row draw the slots
        // past kRows are simply not checked.
        for (int count : {kColumns, kRows}) {
            Table<kColumns> values{};
            values[0] = -99; // never used, never written
            drawDistinct(random, values.data(), count, kAddends);
            // Slot 0 still holding -99 shows the draw starts writing at index 1.
            QCOMPARE(values[0], -99.0f);
            std::set<float> distinct(values.begin() + 1, values.begin() + 1 + count);
            QCOMPARE(int(distinct.size()), count);
            for (int i = 1; i <= count; ++i) {
                QVERIFY(values[i] >= 0 && values[i] <= 10);
                // Equality with its floor means each addend is a whole number.
                QCOMPARE(values[i], std::floor(values[i]));
                seen.insert(values[i]);
            }
        }
    }
    QCOMPARE(seen.size(), size_t(11)); // 0 and 10 included, 11 never
}

void DealTest::carrotCellsAreDistinctAndReachEveryCell() {
    tk::Random random;
    std::set<float> seen;
    for (int deal = 0; deal < 2000; ++deal) {
        Table<kCarrots> cells{};
        // A set over slots 1 to the end has kCarrots members only if no cell is drawn twice.
        drawDistinct(random, cells.data(), kCarrots, kCarrotCells);
        std::set<float> distinct(cells.begin() + 1, cells.end());
        QCOMPARE(int(distinct.size()), kCarrots);
        for (int j = 1; j <= kCarrots; ++j) {
            QVERIFY(cells[j] >= 1 && cells[j] <= kCells);
            seen.insert(cells[j]);
        }
    }
    QCOMPARE(seen.size(), size_t(kCells)); // corners 1, 6, 19 and 24 too
}

// drawDistinct returns how many attempts a deal took, so the mean over 4000 deals estimates one
// over the keep rate: 1 / 0.382 is about 2.62 for four rows and 1 / 0.507 about 1.97 for the
// carrots.
void DealTest::attemptsMatchTheRejectionRates() {
    // Six distinct values under 11 out of 12 is kept one time in nine; four
    // one time in 2.6; six distinct cells out of 24 one time in two.
    tk::Random random;
    const int deals = 4000;
    double columns = 0, rows = 0, carrots = 0;
    // One table serves all three draws, as each writes only its first count slots after slot 0.
    Table<kColumns> values{};
    for (int deal = 0; deal < deals; ++deal) {
        columns += drawDistinct(random, values.data(), kColumns, kAddends);
        rows += drawDistinct(random, values.data(), kRows, kAddends);
        carrots += drawDistinct(random, values.data(), kCarrots, kCarrotCells);
    }
    // The allowed gaps, about a tenth of each mean or less, leave room for chance over 4000 deals.
    QVERIFY2(qAbs(columns / deals - 9.0) < 0.8, qPrintable(QString::number(columns / deals)));
    QVERIFY2(qAbs(rows / deals - 2.62) < 0.2, qPrintable(QString::number(rows / deals)));
    QVERIFY2(qAbs(carrots / deals - 1.97) < 0.15, qPrintable(QString::number(carrots / deals)));
}

// Each row hands over the three fields of one range separately, so the test can rebuild the range
// as a braced triple in the draw call.
void DealTest::everyAttemptReseedsFromTheClock_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::addColumn<float>("largest");
    QTest::newRow("columns") << kColumns << kAddends.scale << kAddends.offset << kAddends.largest;
    QTest::newRow("rows") << kRows << kAddends.scale << kAddends.offset << kAddends.largest;
    QTest::newRow("carrots") << kCarrots << kCarrotCells.scale << kCarrotCells.offset
                             << kCarrotCells.largest;
}

void DealTest::everyAttemptReseedsFromTheClock() {
    QFETCH(int, count);
    QFETCH(double, scale);
    QFETCH(double, offset);
    QFETCH(float, largest);
    tk::Random random;
    // A clock that stands still, as it does for many attempts in a row.
    int reads = 0;
    // The replacement clock counts its calls and always returns one value.
    random.setClock([&] {
        ++reads;
        return 43200.5;
    });
    // Sized for the largest of the three counts, plus slot 0.
    float values[kCarrots + 1] = {};
    int total = 0, longest = 0;
    for (int deal = 0; deal < 50; ++deal) {
        const int attempts = drawDistinct(random, values, count, {scale, offset, largest});
        total += attempts;
        longest = std::max(longest, attempts);
    }
    // Each attempt must read the clock exactly once, so reads equals the sum of attempts; longest
    // > 1 makes sure retries are in that sum, not just first tries.
    QVERIFY(longest > 1); // some deals were rejected and tried again
    QCOMPARE(reads, total);
}

void DealTest::sumsAndTheirLengths_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<float>("sum");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("text");
    // colonne 0 10 3 7 9 1, righe 10 0 9 2
    QTest::newRow("10 + 0") << 1 << 10.0f << 2 << "10";
    QTest::newRow("10 + 10, the largest") << 2 << 20.0f << 2 << "20";
    QTest::newRow("cell 7: row 2 column 1, the smallest") << 7 << 0.0f << 1 << "0";
    QTest::newRow("0 + 9") << 11 << 9.0f << 1 << "9";
    QTest::newRow("9 + 1") << 18 << 10.0f << 2 << "10";
    QTest::newRow("cell 24: row 4 column 6") << 24 << 3.0f << 1 << "3";
}

void DealTest::sumsAndTheirLengths() {
    QFETCH(int, cell);
    QFETCH(float, sum);
    QFETCH(int, characters);
    QFETCH(QString, text);
    // Slot 0 of each table is padding. Cell 18 is row 3, column 6, so its sum is righe[3] +
    // colonne[6] = 9 + 1 = 10, two characters; cell 7 gives 0 + 0 = 0, one character.
    const Table<kColumns> colonne{0, 0, 10, 3, 7, 9, 1};
    const Table<kRows> righe{0, 10, 0, 9, 2};
    Table<kCells> somme{};
    std::array<int, kCells + 1> cifre{};
    // workOutSums fills somme and cifre for cells 1 to kCells from the two tables, cifre being 2
    // from 10 upward and 1 below.
    workOutSums(colonne, righe, somme, cifre);
    QCOMPARE(somme[cell], sum);
    QCOMPARE(cifre[cell], characters);
    QCOMPARE(numberText(somme[cell]), text);
}

QTEST_GUILESS_MAIN(DealTest)
#include "tst_deal.moc"
