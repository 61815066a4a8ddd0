// The music's switch in the game as main() assembles it: M on every screen,
// --mute, the remembered state and the school's lock, heard through the
// offline engine. The players take the same commands whatever the switch;
// only what comes out changes.
#include "program_driver.h"

#include "../music/sound.h"
#include "../support/dependencies.h"

#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/shape.h"
#include "toolkit/sign.h"

#include <QSettings>

using namespace testsupport;
using app::Screen;

namespace {

enum class Start { On, Muted, OffRemembered, LockedOn };

QString rightAnswer(const game::Form1 *form, int k) { return game::numberText(form->match().somme[k]); }

// Whether the music is heard, once the tails of earlier sounds have gone.
// Short: the right answer's tune lasts less than four seconds, and a row
// listens three times.
bool heard(music::Engine &engine) {
    const double loudness = sound::tailLoudness(engine, 0.6, 0.3);
    if (loudness >= sound::silent && loudness <= sound::audible)
        qWarning("neither heard nor silent: %g", loudness);
    return loudness >= sound::silent;
}

} // namespace

class MusicTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { driver::useOwnSettingsFolder(); }
    void cleanup();

    void mTurnsTheMusicOffAndOnOnEveryScreen_data();
    void mTurnsTheMusicOffAndOnOnEveryScreen();
    void turnedOnMidTuneTheMusicIsWhereItWouldHaveBeen();
    void theSwitchIsRememberedButMuteIsNot();
    void aLockedSwitchIgnoresM();
    void heldMTurnsTheMusicOnce();
    void startingSilentShowsTheSign_data();
    void startingSilentShowsTheSign();
    void theAnnouncementGoesWithTheSign();
    void theVolumeIsTheSynthesizersLevel_data();
    void theVolumeIsTheSynthesizersLevel();

private:
    // False, with the test failed, when the program did not start.
    bool start(Start how, const QStringList &machineKeys = {}, int volume = -1);
    bool goTo(const QString &where);
    app::Screens &screens() { return program->screens(); }
    game::Form1 *play() { return static_cast<game::Form1 *>(screens().ifLoaded(Screen::Form1)); }

    std::unique_ptr<app::Program> program;
    QString machineFile;
};

bool MusicTest::start(Start how, const QStringList &machineKeys, int volume) {
    QSettings().clear();
    QSettings school(QSettings::SystemScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName());
    school.clear();
    for (const QString &key : machineKeys)
        school.setValue(key, true);
    school.sync();
    if (how == Start::OffRemembered) QSettings().setValue("music/on", false);
    if (volume >= 0) QSettings().setValue("music/volume", volume);
    QSettings().sync();
    app::CommandLine commandLine;
    commandLine.mute = how == Start::Muted || how == Start::LockedOn;
    program = std::make_unique<app::Program>(commandLine, music::Engine::Output::Offline);
    if (!testsupport::waitActive(&screens().stage())) return false;
    // The engine loads once the window is out, which needs the event loop.
    if (!QTest::qWaitFor(
            [this] { return program->engine().state() != music::Engine::State::Loading; }))
        return false;
    return music::testing::waitUntilReady(program->engine());
}

// Leaves the test unless the program has started with a synthesizer to hear.
#define START(...)                                                                                 \
    do {                                                                                           \
        if (!start(__VA_ARGS__)) {                                                                 \
            QVERIFY2(QGuiApplication::focusWindow(), "the program did not start");                \
            SKIP_OR_FAIL_UNDER_CI("no SoundFont: nothing to hear");                                \
        }                                                                                          \
    } while (false)

void MusicTest::cleanup() {
    program.reset();
    QSettings(QSettings::SystemScope, QCoreApplication::organizationName(),
              QCoreApplication::applicationName())
        .clear();
    settle();
}

// From the title, by a child's moves: "title", "instructions", "info", "turn"
// (red's turn on a dealt board), "revealed" (a carrot found in it, its
// answer box waiting with the focus), "right" (the right sum typed there).
bool MusicTest::goTo(const QString &where) {
    if (where == "title") return true;
    if (where == "instructions" || where == "info") {
        driver::act(screens(), where);
        return !QTest::currentTestFailed();
    }
    driver::act(screens(), "title");
    if (where == "play") return !QTest::currentTestFailed();
    game::Form1 *form = play();
    if (!form) return false;
    driver::click(form, form->Command1); // carote
    driver::click(form, form->Picture37);
    if (where == "turn") return !QTest::currentTestFailed();
    const int k = int(form->match().posizioni[1]);
    driver::click(form, form->caselle[k]);
    if (where == "revealed") return QApplication::focusWidget() == static_cast<QWidget *>(form->risposte[k]);
    driver::typeDigits(rightAnswer(form, k));
    return form->segni[k]->isVisible();
}

void MusicTest::mTurnsTheMusicOffAndOnOnEveryScreen_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("players"); // open players, the same whatever the switch
    const struct {
        const char *where, *players;
    } screens[] = {
        {"title", "Form2.MMControl1 playing"},
        {"instructions", ""},
        {"info", ""},
        {"play", ""},
        {"turn", "Form1.MMControl3 playing"},
        {"revealed", "Form1.MMControl3 playing"},
        {"right", "Form1.MMControl2 playing"},
    };
    const struct {
        const char *name;
        Start how;
    } starts[] = {{"on", Start::On}, {"--mute", Start::Muted}, {"off, remembered", Start::OffRemembered}};
    for (const auto &screen : screens)
        for (const auto &start : starts)
            QTest::addRow("%s, %s", screen.where, start.name)
                << QString(screen.where) << int(start.how) << QString(screen.players);
}

void MusicTest::mTurnsTheMusicOffAndOnOnEveryScreen() {
    QFETCH(QString, where);
    QFETCH(int, how);
    QFETCH(QString, players);
    START(Start(how));
    QVERIFY(goTo(where));
    const bool tuneDue = !players.isEmpty();
    bool on = Start(how) == Start::On;
    QCOMPARE(program->music().isOn(), on);
    QCOMPARE(driver::openPlayers(screens()), players);
    QCOMPARE(heard(program->engine()), on && tuneDue);

    for (int press = 0; press < 2; ++press) {
        driver::Announcements announcements;
        tk::Form *front = driver::screenWithTheKeys();
        QVERIFY(front);
        QWidget *focus = QApplication::focusWidget();
        driver::press(Qt::Key_M);
        on = !on;
        QCOMPARE(program->music().isOn(), on);
        const QString said = on ? "Musica accesa" : "Musica spenta";
        QCOMPARE(announcements.said, QStringList{said});
        QCOMPARE(tk::signShown(*front), said);
        // Nothing else: the screen, the focus and the players are as they were.
        QCOMPARE(driver::screenWithTheKeys(), front);
        QCOMPARE(QApplication::focusWidget(), focus);
        QCOMPARE(driver::openPlayers(screens()), players);
        QCOMPARE(heard(program->engine()), on && tuneDue);
    }
    if (where == "revealed") // the letter was never typed
        QCOMPARE(static_cast<tk::AnswerBox *>(QApplication::focusWidget())->text(), QString());
}

// The title's tune, muted from the start, is turned on after a while: it is
// heard where it has got to by then, not from its beginning.
void MusicTest::turnedOnMidTuneTheMusicIsWhereItWouldHaveBeen() {
    START(Start::Muted);
    music::Player *tune = static_cast<app::Form2 *>(screens().ifLoaded(Screen::Form2))->MMControl1;
    QVERIFY(!heard(program->engine()));
    music::testing::renderSeconds(program->engine(), 2.0);
    const int muted = tune->position();
    QVERIFY(muted > 0);
    driver::press(Qt::Key_M);
    QVERIFY(heard(program->engine()));
    QVERIFY(tune->position() > muted);
    QVERIFY(tune->isPlaying());
}

void MusicTest::theSwitchIsRememberedButMuteIsNot() {
    START(Start::Muted);
    program.reset();
    settle();
    QVERIFY(!QSettings().contains("music/on")); // --mute was for that run only

    START(Start::On);
    QVERIFY(program->music().isOn());
    driver::press(Qt::Key_M);
    program.reset();
    settle();
    QCOMPARE(QSettings().value("music/on").toString(), QString("false"));

    program = driver::startProgram(); // without clearing what was kept
    QVERIFY(testsupport::waitActive(&screens().stage()));
    QVERIFY(QTest::qWaitFor(
        [this] { return program->engine().state() != music::Engine::State::Loading; }));
    QVERIFY(music::testing::waitUntilReady(program->engine()));
    QVERIFY(!program->music().isOn());
    QVERIFY(!heard(program->engine()));
}

void MusicTest::aLockedSwitchIgnoresM() {
    START(Start::LockedOn, {"lock/music"}); // --mute too, which the lock overrules
    driver::Announcements announcements;
    QVERIFY(program->music().isOn());
    QVERIFY(heard(program->engine()));
    driver::press(Qt::Key_M);
    QVERIFY(program->music().isOn());
    QVERIFY(heard(program->engine()));
    QVERIFY(announcements.said.isEmpty());
    QVERIFY(tk::signShown(*screens().stage().shown()).isEmpty());
    program.reset();
    settle();
    QVERIFY(!QSettings().contains("music/on"));
}

// A held key repeats its press; the music turns once, not at every repeat.
void MusicTest::heldMTurnsTheMusicOnce() {
    START(Start::On);
    QWindow *window = QGuiApplication::focusWindow();
    QVERIFY(window);
    QTest::sendKeyEvent(QTest::Press, window, Qt::Key_M, 'm', {});
    for (int repeat = 0; repeat < 5; ++repeat) {
        QKeyEvent again(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"), true);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &again);
    }
    QTest::sendKeyEvent(QTest::Release, window, Qt::Key_M, 'm', {});
    settle();
    QVERIFY(!program->music().isOn());
}

// The title tune's first second, at a user's volume and at full: the
// loudness goes as the level the volume stands for, and M leaves it there.
void MusicTest::theVolumeIsTheSynthesizersLevel_data() {
    QTest::addColumn<int>("volume");
    QTest::addColumn<double>("level");
    QTest::newRow("the default") << -1 << 0.16;
    QTest::newRow("70") << 70 << 0.49;
    QTest::newRow("20") << 20 << 0.04;
    QTest::newRow("0") << 0 << 0.0;
}

void MusicTest::theVolumeIsTheSynthesizersLevel() {
    QFETCH(int, volume);
    QFETCH(double, level);
    START(Start::On, {}, 100);
    const double full = sound::rms(music::testing::renderSeconds(program->engine(), 1.0));
    QVERIFY(full > sound::audible);
    program.reset();
    settle();

    START(Start::On, {}, volume);
    const double heard = sound::rms(music::testing::renderSeconds(program->engine(), 1.0));
    QVERIFY2(std::abs(heard - level * full) <= 0.02 * full,
             qPrintable(QString("%1 against %2 at full").arg(heard).arg(full)));
    driver::press(Qt::Key_M);
    QCOMPARE(program->engine().level(), 0.0);
    driver::press(Qt::Key_M);
    QVERIFY(std::abs(program->engine().level() - level) < 1e-6);
}

void MusicTest::startingSilentShowsTheSign_data() {
    QTest::addColumn<Start>("how");
    QTest::addColumn<QString>("sign");
    QTest::newRow("remembered off") << Start::OffRemembered << "Musica spenta";
    QTest::newRow("on") << Start::On << "";
}

// A teacher who did not turn the music off learns why the game is silent.
void MusicTest::startingSilentShowsTheSign() {
    QFETCH(Start, how);
    QFETCH(QString, sign);
    if (!start(how)) return;
    QCOMPARE(tk::signShown(*screens().stage().shown()), sign);
}

// The notification a screen reader heard is not left showing after the sign
// that showed the same has gone.
void MusicTest::theAnnouncementGoesWithTheSign() {
    if (!start(Start::On)) return;
    tk::Form *title = screens().stage().shown();
    driver::press(Qt::Key_M);
    QWidget *announcer = title->findChild<QWidget *>(QLatin1String(tk::kAnnouncerName));
    QVERIFY(announcer);
    QVERIFY(announcer->isVisible());
    QCOMPARE(announcer->accessibleName(), QString("Musica spenta"));
    QTRY_VERIFY_WITH_TIMEOUT(tk::signShown(*title).isEmpty(), 4000);
    QTRY_VERIFY_WITH_TIMEOUT(!announcer->isVisible(), 1000);
}

QTEST_MAIN(MusicTest)
#include "tst_music.moc"
