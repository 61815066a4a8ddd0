/*
 * Checks that tk::Random's draws from next() lie in [0, 1) and spread evenly. It also checks that
 * re-seeding with an unchanged time value still yields a new sequence each time. Finally, after a
 * reseed, the first draw times 12 must reach all twelve whole values.
 */
#include "toolkit/random.h"

#include <QtTest>

#include <set>
#include <vector>

class RandomTest : public QObject {
    Q_OBJECT

private slots:
    void valuesAreUniformInZeroToOne();
    void reseedWithUnchangedTimeNeverRepeatsASequence();
    void everyAddendAppears();
};

void RandomTest::valuesAreUniformInZeroToOne() {
    tk::Random random;
    random.reseed(1.5);
    std::vector<int> buckets(10, 0);
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const double r = random.next();
        QVERIFY(r >= 0.0 && r < 1.0);
        // Since r is below 1, r * 10 is below 10, so the bucket index runs from 0 to 9.
        ++buckets[static_cast<size_t>(r * 10)];
    }
    for (int count : buckets) // 10 000 expected, sigma about 95
        QVERIFY2(count > 9500 && count < 10500, qPrintable(QString::number(count)));
}

void RandomTest::reseedWithUnchangedTimeNeverRepeatsASequence() {
    // Many attempts fall within one clock tick; each must draw afresh.
    tk::Random random;
    std::set<std::vector<double>> sequences;
    for (int attempt = 0; attempt < 20000; ++attempt) {
        random.reseed(43200.25);
        std::vector<double> sequence;
        for (int i = 0; i < 6; ++i)
            sequence.push_back(random.next());
        // insert reports false in .second when an equal six-value sequence was already stored.
        QVERIFY2(sequences.insert(sequence).second, "a re-seed brought back a sequence");
    }
}

void RandomTest::everyAddendAppears() {
    // floor(R * 12) must reach both ends, 0 and 11.
    tk::Random random;
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        // Re-seeding before every draw means the spread of values comes from reseed alone.
        random.reseed(7.0);
        seen.insert(static_cast<int>(random.next() * 12));
    }
    QCOMPARE(seen.size(), size_t(12));
    QCOMPARE(*seen.begin(), 0);
    QCOMPARE(*seen.rbegin(), 11);
}

QTEST_GUILESS_MAIN(RandomTest)
#include "tst_random.moc"
