// A school day's worth of use in one process: the play screen opened and
// closed a thousand times, each time with a deal and a turn of each player
// and their tunes, a thousand deals. Memory must stay flat.
#include "support/dependencies.h"
#include "support/memory.h"
#include "support/playscreen.h"
#include "support/testsupport.h"

#include "app/startup.h"
#include "game/form1.h"
#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"
#include "toolkit/box.h"
#include "toolkit/pushbutton.h"
#include "ui/assets/pictures.h"

#include <QPointer>
#include <QtTest>

#include <utility>

using namespace testsupport;

class CyclesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::initialise(pictures); }
    void loadsAndUnloadsLeaveNothingBehind();
    void dealsLeaveNothingBehind();

private:
    static constexpr int kCycles = 1000;
    static constexpr qint64 kAllowedGrowth = 8 * 1024 * 1024;
    void report(const char *what, qint64 before, qint64 after);

    // Offline: the tunes sound only as far as a cycle renders them, so a
    // thousand cycles cost no thousand tunes' time.
    music::Engine engine{music::Engine::Options().withOutput(music::Engine::Output::Offline)};
    assets::Pictures pictures;
};

void CyclesTest::report(const char *what, qint64 before, qint64 after) {
    if (before < 0)
        QSKIP("resident memory means nothing here; the cycles ran all the same");
    const qint64 growth = after - before;
    qInfo("%s: resident %.1f MB -> %.1f MB, growth %.2f MB", what, before / 1048576.0,
          after / 1048576.0, growth / 1048576.0);
    QVERIFY2(growth < kAllowedGrowth, qPrintable(QString::number(growth)));
}

// Each turn's tune is loaded into the synthesizer, sounds and is dropped
// with the screen: the players' share of the synthesizer is what a cycle
// would most likely leave behind.
void CyclesTest::loadsAndUnloadsLeaveNothingBehind() {
    if (!music::testing::waitUntilReady(engine))
        SKIP_OR_FAIL_UNDER_CI("no SoundFont: the tunes would have no synthesizer to load into");
    PlayScreenSurroundings surroundings(pictures, &engine);
    auto cycle = [this, &surroundings] {
        QPointer<game::Form1> form = new game::Form1(surroundings());
        form->show();
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QCoreApplication::processEvents();
        const std::pair<tk::Box *, music::Player *> turns[] = {
            {form->Picture37, form->MMControl3}, // red
            {form->Picture38, form->MMControl4}, // blue
        };
        for (const auto &[box, tune] : turns) {
            QTest::mouseClick(box, Qt::LeftButton);
            QVERIFY(tune->isPlaying());
            music::testing::renderSeconds(engine, 0.05);
            // Moved on: the tune is in the synthesizer, not only in the player.
            QVERIFY(tune->position() > 0);
        }
        QCOMPARE(surroundings.players.openCount(), 1);
        form->unload(); // while the second turn's tune sounds
        settle();
        QVERIFY(!form);
    };
    for (int i = 0; i < 50; ++i) { // pools and font caches settle first
        cycle();
        if (QTest::currentTestFailed()) return;
    }
    const qint64 before = residentBytes();
    for (int i = 0; i < kCycles; ++i) {
        cycle();
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(surroundings.players.openCount(), 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    report("1000 loads and unloads", before, residentBytes());
}

void CyclesTest::dealsLeaveNothingBehind() {
    PlayScreenSurroundings surroundings(pictures, &engine);
    game::Form1 form(surroundings());
    QVERIFY(showActive(&form));
    auto deal = [&] {
        form.Command1->setEnabled(true);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 50; ++i)
        deal();
    const qint64 before = residentBytes();
    for (int i = 0; i < kCycles; ++i)
        deal();
    report("1000 deals", before, residentBytes());
}

QTEST_MAIN(CyclesTest)
#include "tst_cycles.moc"
