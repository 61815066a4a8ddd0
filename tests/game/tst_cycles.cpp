// A school day's worth of use in one process: the play screen opened and
// closed a thousand times, a thousand deals. Memory must stay flat.
#include "support/memory.h"
#include "support/testsupport.h"

#include "app/startup.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/pushbutton.h"

#include <QPointer>
#include <QtTest>

using namespace testsupport;

class CyclesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::initialise(); }
    void loadsAndUnloadsLeaveNothingBehind();
    void dealsLeaveNothingBehind();

private:
    static constexpr int kCycles = 1000;
    static constexpr qint64 kAllowedGrowth = 8 * 1024 * 1024;
    void report(const char *what, qint64 before, qint64 after);
};

void CyclesTest::report(const char *what, qint64 before, qint64 after) {
    if (before < 0)
        QSKIP("resident memory means nothing here; the cycles ran all the same");
    const qint64 growth = after - before;
    qInfo("%s: resident %.1f MB -> %.1f MB, growth %.2f MB", what, before / 1048576.0,
          after / 1048576.0, growth / 1048576.0);
    QVERIFY2(growth < kAllowedGrowth, qPrintable(QString::number(growth)));
}

void CyclesTest::loadsAndUnloadsLeaveNothingBehind() {
    auto cycle = [] {
        QPointer<game::Form1> form = new game::Form1;
        form->show();
        form->MMControl3->open();
        form->MMControl3->play();
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QCoreApplication::processEvents();
        form->unload();
        settle();
        QVERIFY(!form);
    };
    for (int i = 0; i < 50; ++i) // pools and font caches settle first
        cycle();
    const qint64 before = residentBytes();
    for (int i = 0; i < kCycles; ++i)
        cycle();
    QCOMPARE(music::Player::openCount(), 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    report("1000 loads and unloads", before, residentBytes());
}

void CyclesTest::dealsLeaveNothingBehind() {
    game::Form1 form;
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
