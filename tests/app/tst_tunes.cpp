// Which tune each player of each screen holds, and whether it starts again
// at its end: on the program as main() assembles it, so that two tunes
// swapped, or a loop dropped, on any screen fail here.
#include "program_driver.h"

#include <QSignalSpy>

#include <algorithm>
#include <set>

using app::Screen;

namespace {

struct TuneRow {
    Screen screen;
    const char *player;
    const char *tune;
    bool loops;
};

// Every tune player of every screen; the instructions and the info screen
// have none.
constexpr TuneRow kTunes[] = {
    {Screen::Form2, "MMControl1", "corvello20.mid", true},  // the title's
    {Screen::Form1, "MMControl1", "entreating.mid", false}, // a wrong answer
    {Screen::Form1, "MMControl2", "corvello10.mid", false}, // a right answer
    {Screen::Form1, "MMControl3", "corvello18.mid", true},  // red's turn
    {Screen::Form1, "MMControl4", "corvello18.mid", true},  // blue's turn
};

// A screen's player by its name, loading the screen as addressing it would.
music::Player *playerOf(app::Screens &screens, Screen screen, const QString &name) {
    if (screen == Screen::Form2 && name == "MMControl1") return screens.form2()->MMControl1;
    if (screen != Screen::Form1) return nullptr;
    game::Form1 *play = screens.form1();
    const std::pair<const char *, music::Player *> players[] = {{"MMControl1", play->MMControl1},
                                                                {"MMControl2", play->MMControl2},
                                                                {"MMControl3", play->MMControl3},
                                                                {"MMControl4", play->MMControl4}};
    for (const auto &[playerName, player] : players)
        if (name == QLatin1String(playerName)) return player;
    return nullptr;
}

} // namespace

class TunesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { driver::useOwnSettingsFolder(); }
    void init() { program = driver::startProgram(); }
    void cleanup() {
        program.reset();
        testsupport::settle();
    }

    void eachPlayerHoldsItsTuneAndLoopsOrNot_data();
    void eachPlayerHoldsItsTuneAndLoopsOrNot();
    void everyPlayerOfEveryScreenIsInTheTable();

private:
    std::unique_ptr<app::Program> program;
};

void TunesTest::eachPlayerHoldsItsTuneAndLoopsOrNot_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("tune");
    QTest::addColumn<bool>("loops");
    for (const TuneRow &row : kTunes)
        QTest::addRow("%s.%s", driver::screenName(row.screen), row.player)
            << row.screen << QString(row.player) << QString(row.tune) << row.loops;
}

// The player is played from its very end, which ends it at once; a looping
// player starts again from its beginning, a one-shot stays at its end. Until
// its first frame is out the program's engine has not begun to load, so the
// players keep their time by their commands alone, and the end comes at
// once, whether or not this machine has a synthesizer.
void TunesTest::eachPlayerHoldsItsTuneAndLoopsOrNot() {
    QFETCH(Screen, screen);
    QFETCH(QString, player);
    QFETCH(QString, tune);
    QFETCH(bool, loops);

    music::Player *held = playerOf(program->screens(), screen, player);
    QVERIFY(held);
    QCOMPARE(held->tune(), tune);

    QVERIFY(program->engine().state() == music::Engine::State::Loading);
    QSignalSpy ended(held, &music::Player::notify);
    held->open();
    QVERIFY(held->length() > 0);
    held->setFrom(held->length());
    held->play();
    QCoreApplication::sendPostedEvents(held, QEvent::MetaCall);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(held->isPlaying() && held->position() == 0, loops);
    QCOMPARE(held->position() == held->length(), !loops);
}

// A player added to a screen without a row in the table fails here.
void TunesTest::everyPlayerOfEveryScreenIsInTheTable() {
    app::Screens &screens = program->screens();
    for (Screen screen : driver::kAll) {
        std::set<const music::Player *> listed;
        for (const TuneRow &row : kTunes)
            if (row.screen == screen) listed.insert(playerOf(screens, screen, row.player));
        const QList<music::Player *> found = screens.form(screen)->findChildren<music::Player *>();
        const std::set<const music::Player *> held(found.begin(), found.end());
        QVERIFY2(held == listed, driver::screenName(screen));
    }
}

QTEST_MAIN(TunesTest)
#include "tst_tunes.moc"
