// Keys held down on a real keyboard, through a real X server that repeats
// them (on a busy machine its releases between the repeats arrive unmarked):
// each command acts once per press, however long the key is held. Needs the
// xcb platform and xdotool; skips elsewhere, but fails for want of xdotool
// under CI.
#include "program_driver.h"
#include "support/dependencies.h"
#include "support/xdotool.h"

#include "toolkit/box.h"

#include <QProcess>
#include <QStandardPaths>

using namespace testsupport;
using app::Screen;

namespace {

// Counts the presses of one key that reach the application, repeats included,
// and the times the stage goes in or out of full screen.
class Watch : public QObject {
public:
    Watch(int key, QWidget *stage) : m_key(key), m_stage(stage), m_full(stage->isFullScreen()) {
        qApp->installEventFilter(this);
    }
    int presses = 0;
    int unmarked = 0; // presses Qt did not mark as repeats
    int flips = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        // Seen at the window and again at the control: the window's only.
        if (e->type() == QEvent::KeyPress && watched->isWindowType() &&
            static_cast<QKeyEvent *>(e)->key() == m_key) {
            ++presses;
            if (!static_cast<QKeyEvent *>(e)->isAutoRepeat()) ++unmarked;
        }
        if (e->type() == QEvent::WindowStateChange && watched == m_stage &&
            m_stage->isFullScreen() != m_full) {
            m_full = m_stage->isFullScreen();
            ++flips;
        }
        return false;
    }

private:
    int m_key;
    QWidget *m_stage;
    bool m_full;
};

} // namespace

using testsupport::xdotool;

class HeldKeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aHeldKeyActsOnce_data();
    void aHeldKeyActsOnce();

private:
    game::Form1 *play() const { return static_cast<game::Form1 *>(screens->ifLoaded(Screen::Form1)); }
    std::unique_ptr<app::Program> program;
    app::Screens *screens = nullptr;
};

void HeldKeysTest::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X server (QT_QPA_PLATFORM=xcb)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        SKIP_OR_FAIL_UNDER_CI("needs xdotool");
    driver::useOwnSettingsFolder();
}

void HeldKeysTest::init() {
    QSettings().clear();
    program = driver::startProgram();
    screens = &program->screens();
    QVERIFY(QTest::qWaitForWindowActive(screens->form2()));
}

void HeldKeysTest::cleanup() {
    xdotool({"keyup", "F11", "m", "Return", "space"}); // whatever a failure left down
    screens = nullptr;
    program.reset();
    settle();
}

void HeldKeysTest::aHeldKeyActsOnce_data() {
    QTest::addColumn<QString>("key"); // as xdotool names it
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<QString>("before");  // clicks first
    QTest::addColumn<QString>("control"); // the key's control, reached by Tab; none: any
    QTest::addColumn<QString>("once");    // what one press does
    QTest::newRow("F11") << "F11" << int(Qt::Key_F11) << "" << "" << "full screen";
    QTest::newRow("M") << "m" << int(Qt::Key_M) << "" << "" << "music off";
    QTest::newRow("Enter on Vai alle istruzioni")
        << "Return" << int(Qt::Key_Return) << "" << "Image9" << "Form3";
    QTest::newRow("Space on info") << "space" << int(Qt::Key_Space) << "" << "Command1"
                                   << "Form2 Form4";
    QTest::newRow("Enter on carote") << "Return" << int(Qt::Key_Return) << "title" << "Command1"
                                     << "dealt";
    QTest::newRow("Space on the red box") << "space" << int(Qt::Key_Space) << "title" << "Picture37"
                                          << "turn";
    QTest::newRow("Enter on the red box") << "Return" << int(Qt::Key_Return) << "title"
                                          << "Picture37" << "turn";
}

void HeldKeysTest::aHeldKeyActsOnce() {
    QFETCH(QString, key);
    QFETCH(int, qtKey);
    QFETCH(QString, before);
    QFETCH(QString, control);
    QFETCH(QString, once);
    driver::actAll(*screens, before);
    tk::Form *form = driver::screenWithTheKeys();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowActive(form->window()));
    if (once == "turn") {
        driver::click(form, play()->Command1); // dealt: the red box is open
        settle();
    }
    if (!control.isEmpty()) driver::tabTo(form->controlNamed(control));
    const bool musicWasOn = program->music().isOn();
    driver::Announcements reader;
    Watch watch(qtKey, &screens->stage());

    QVERIFY(xdotool({"keydown", key}));
    QTest::qWait(2000); // well past the repeat delay: the server repeats the key
    QVERIFY(xdotool({"keyup", key}));
    QTest::qWait(300);
    settle();
    qInfo("%d presses reached the program, %d of them not marked as repeats", watch.presses,
          watch.unmarked);
    QVERIFY2(watch.presses > 5, "the key did not repeat: no test");

    if (once == "full screen") {
        QCOMPARE(watch.flips, 1);
        QTRY_VERIFY(screens->stage().isFullScreen());
    } else if (once == "music off") {
        QCOMPARE(program->music().isOn(), !musicWasOn);
        QCOMPARE(reader.said.filter(QStringLiteral("Musica")).size(), 1);
    } else if (once == "dealt") {
        QVERIFY(!play()->Command1->isEnabled());
        QCOMPARE(play()->match().giocatore, 0.0f); // the keys went on to the red box, unpressed
    } else if (once == "turn") {
        QCOMPARE(play()->match().giocatore, 1.0f);
        QCOMPARE(play()->match().n, 0.0f); // no cell picked by a repeat on the board
        QCOMPARE(reader.said.filter(QStringLiteral("Tocca")).size(), 1);
    } else {
        QCOMPARE(driver::loadedScreens(*screens, true), once);
    }
    QVERIFY(!screens->ended());
}

QTEST_MAIN(HeldKeysTest)
#include "tst_held_keys.moc"
