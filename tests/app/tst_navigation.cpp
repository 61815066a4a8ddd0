#include "screens_driver.h"
#include "support/dependencies.h"

#include "app/startup.h"
#include "music/engine.h"
#include "music/testing.h"
#include "toolkit/captionframe.h"
#include "toolkit/form.h"
#include "ui/assets/pictures.h"

#include <QPointer>

#include <memory>
#include <vector>

using namespace testsupport;
using app::Screen;

namespace {

// Below this a stretch of sound counts as silence; above the other, as music.
constexpr double kSilent = 1e-4;
constexpr double kAudible = 2e-3;

double loudness(const std::vector<float> &samples) {
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

// What was true at the moment a screen appeared, for steps whose order
// matters only while a handler runs.
struct Moment {
    bool seen = false;
    QString players;
    bool titleEnabled = false;
    int openCount = -1;
};

class ShowWatcher : public QObject {
public:
    ShowWatcher(app::Screens &screens, Screen which) : m_screens(screens), m_which(which) {
        qApp->installEventFilter(this);
    }
    Moment moment;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && !moment.seen &&
            watched == m_screens.ifLoaded(m_which)) {
            moment.seen = true;
            moment.players = driver::openPlayers(m_screens);
            auto *title = static_cast<app::Form2 *>(m_screens.ifLoaded(Screen::Form2));
            moment.titleEnabled = title && title->inputEnabled();
            moment.openCount = m_screens.players().openCount();
        }
        return false;
    }

private:
    app::Screens &m_screens;
    Screen m_which;
};

} // namespace

class NavigationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyMoveLeadsWhereItShould_data();
    void everyMoveLeadsWhereItShould();
    void stepsHappenInOrderBeforeTheNextScreenAppears_data();
    void stepsHappenInOrderBeforeTheNextScreenAppears();
    void indietroClosesThePlayScreenTunesAndLeavesOneTitleTune();
    void titleTuneRestartsFromItsBeginning_data();
    void titleTuneRestartsFromItsBeginning();
    void disabledTitleIgnoresClicksKeysAndCloseRequests();
    void closingTheInfoScreenThroughItsFrameIsOk();
    void infoScreenStaysOnTopWhenTheTitleIsClicked();
    void infoScreenComesBackWhenMinimisedAndItsOwnerClicked();
    void closingTheLastScreenThroughItsFrameEndsTheProgram_data();
    void closingTheLastScreenThroughItsFrameEndsTheProgram();
    void eachScreenExistsOnceAndUnloadingDestroysIt();

private:
    app::Form2 *title() const {
        return static_cast<app::Form2 *>(screens->ifLoaded(Screen::Form2));
    }
    // Time stands still for the players unless a test renders it forward, so
    // positions read back are exact.
    music::Engine engine{music::Engine::Options().withOutput(music::Engine::Output::Offline)};
    music::Players players{&engine};
    assets::Pictures pictures;
    std::unique_ptr<app::Screens> screens;
};

void NavigationTest::initTestCase() { app::initialise(pictures); }

void NavigationTest::init() {
    screens = std::make_unique<app::Screens>(players, pictures);
    app::startUp(*screens);
    QVERIFY(title());
    QVERIFY(testsupport::waitActive(title()));
}

void NavigationTest::cleanup() {
    screens.reset();
    settle();
    QCOMPARE(players.openCount(), 0);
}

void NavigationTest::everyMoveLeadsWhereItShould_data() {
    QTest::addColumn<QString>("before");       // moves that lead to the starting screen
    QTest::addColumn<QString>("action");       // the move under test
    QTest::addColumn<QString>("loaded");       // screens loaded after it
    QTest::addColumn<QString>("visible");      // screens visible after it
    QTest::addColumn<QString>("players");      // players open after it
    QTest::addColumn<QString>("titleEnabled"); // "-" when the title is not loaded
    QTest::addColumn<bool>("ended");

    const QString titleTune = "Form2.MMControl1 playing";
    QTest::newRow("start") << ""
                           << ""
                           << "Form2"
                           << "Form2" << titleTune << "yes" << false;
    QTest::newRow("title label") << ""
                                 << "title"
                                 << "Form1"
                                 << "Form1"
                                 << ""
                                 << "-" << false;
    QTest::newRow("notice line") << ""
                                 << "notice"
                                 << "Form1"
                                 << "Form1"
                                 << ""
                                 << "-" << false;
    QTest::newRow("instructions picture") << ""
                                          << "instructions"
                                          << "Form3"
                                          << "Form3"
                                          << ""
                                          << "-" << false;
    QTest::newRow("info") << ""
                          << "info"
                          << "Form2 Form4"
                          << "Form2 Form4"
                          << ""
                          << "no" << false;
    // Ending hides every window at once and runs no closing step: the title
    // stays loaded with its player as it was, until the process goes.
    QTest::newRow("title: TORNA A CASA") << ""
                                         << "home"
                                         << "Form2"
                                         << "" << titleTune << "yes" << true;
    QTest::newRow("instructions: TANABRILLA") << "instructions"
                                              << "tanabrilla"
                                              << "Form1"
                                              << "Form1"
                                              << ""
                                              << "-" << false;
    QTest::newRow("instructions: TORNA A CASA") << "instructions"
                                                << "home3"
                                                << "Form3"
                                                << ""
                                                << ""
                                                << "-" << true;
    QTest::newRow("info: OK") << "info"
                              << "ok"
                              << "Form2"
                              << "Form2" << titleTune << "yes" << false;
    QTest::newRow("play: INDIETRO") << "title"
                                    << "indietro"
                                    << "Form2"
                                    << "Form2" << titleTune << "yes" << false;
    QTest::newRow("play: esci") << "title"
                                << "esci"
                                << "Form1"
                                << ""
                                << ""
                                << "-" << true;
    QTest::newRow("play from instructions: INDIETRO") << "instructions tanabrilla"
                                                      << "indietro"
                                                      << "Form2"
                                                      << "Form2" << titleTune << "yes" << false;
    QTest::newRow("info again after OK") << "info ok"
                                         << "info"
                                         << "Form2 Form4"
                                         << "Form2 Form4"
                                         << ""
                                         << "no" << false;
    QTest::newRow("play again after INDIETRO") << "notice indietro"
                                               << "title"
                                               << "Form1"
                                               << "Form1"
                                               << ""
                                               << "-" << false;
    QTest::newRow("instructions after INDIETRO") << "title indietro"
                                                 << "instructions"
                                                 << "Form3"
                                                 << "Form3"
                                                 << ""
                                                 << "-" << false;
}

void NavigationTest::everyMoveLeadsWhereItShould() {
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, loaded);
    QFETCH(QString, visible);
    QFETCH(QString, players);
    QFETCH(QString, titleEnabled);
    QFETCH(bool, ended);

    driver::actAll(*screens, before);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!screens->ended());
    driver::actAll(*screens, action);
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE(driver::loadedScreens(*screens, false), loaded);
    QCOMPARE(driver::loadedScreens(*screens, true), visible);
    QCOMPARE(driver::openPlayers(*screens), players);
    QCOMPARE(title() ? (title()->inputEnabled() ? "yes" : "no") : "-", titleEnabled);
    QCOMPARE(screens->ended(), ended);
    QCOMPARE(driver::anyWindowVisible(), !ended);
}

void NavigationTest::stepsHappenInOrderBeforeTheNextScreenAppears_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Screen>("appearing");
    QTest::addColumn<QString>("players"); // open players as the screen appears
    QTest::addColumn<bool>("titleEnabled");

    // The title tune is stopped, not closed, before the game appears.
    QTest::newRow("title label") << ""
                                 << "title" << Screen::Form1 << "Form2.MMControl1 stopped" << true;
    QTest::newRow("notice line") << ""
                                 << "notice" << Screen::Form1 << "Form2.MMControl1 stopped" << true;
    QTest::newRow("instructions picture") << ""
                                          << "instructions" << Screen::Form3 << "" << true;
    // Disabled and silent before the info screen shows.
    QTest::newRow("info") << ""
                          << "info" << Screen::Form4 << "" << false;
    QTest::newRow("instructions: TANABRILLA") << "instructions"
                                              << "tanabrilla" << Screen::Form1 << "" << false;
    // The play screen's players are closed and the title tune plays before
    // the title screen appears.
    QTest::newRow("play: INDIETRO")
        << "title"
        << "indietro" << Screen::Form2 << "Form2.MMControl1 playing" << true;
}

void NavigationTest::stepsHappenInOrderBeforeTheNextScreenAppears() {
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(Screen, appearing);
    QFETCH(QString, players);
    QFETCH(bool, titleEnabled);

    driver::actAll(*screens, before);
    ShowWatcher watcher(*screens, appearing);
    driver::actAll(*screens, action);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(watcher.moment.seen);
    QCOMPARE(watcher.moment.players, players);
    QCOMPARE(watcher.moment.titleEnabled, titleEnabled);
}

void NavigationTest::indietroClosesThePlayScreenTunesAndLeavesOneTitleTune() {
    driver::act(*screens, "title");
    auto *play = static_cast<game::Form1 *>(screens->ifLoaded(Screen::Form1));
    QVERIFY(play);
    // In the middle of a turn: a turn tune plays.
    play->MMControl3->open();
    play->MMControl3->play();
    QPointer<music::Player> turnTune = play->MMControl3;

    ShowWatcher watcher(*screens, Screen::Form2);
    driver::act(*screens, "indietro");
    QVERIFY(watcher.moment.seen);
    QCOMPARE(watcher.moment.players, QString("Form2.MMControl1 playing"));
    QCOMPARE(watcher.moment.openCount, 1);
    QVERIFY(!turnTune);
    QCOMPARE(players.openCount(), 1);
    QVERIFY(title()->MMControl1->isPlaying());
    QCOMPARE(title()->MMControl1->position(), 0);
}

void NavigationTest::titleTuneRestartsFromItsBeginning_data() {
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("comeBack");
    QTest::newRow("info, then OK") << "info"
                                   << "ok";
    QTest::newRow("play, then INDIETRO") << "title"
                                         << "indietro";
}

void NavigationTest::titleTuneRestartsFromItsBeginning() {
    QFETCH(QString, leave);
    QFETCH(QString, comeBack);
    if (!music::testing::waitUntilReady(engine))
        SKIP_OR_FAIL_UNDER_CI("no SoundFont: nothing to hear");

    music::Player *tune = title()->MMControl1;
    QVERIFY(loudness(music::testing::renderSeconds(engine, 1.5)) > kAudible);
    QVERIFY(tune->position() > 0);

    driver::act(*screens, leave);
    music::testing::renderSeconds(engine, 1.0); // release tails die away
    QVERIFY(loudness(music::testing::renderSeconds(engine, 0.5)) < kSilent);

    driver::act(*screens, comeBack);
    QVERIFY(!QTest::currentTestFailed());
    tune = title()->MMControl1;
    QVERIFY(tune->isPlaying());
    QCOMPARE(tune->position(), 0);
    QCOMPARE(players.openCount(), 1);
    QVERIFY(loudness(music::testing::renderSeconds(engine, 0.5)) > kAudible);
    QVERIFY(tune->position() > 0);
}

void NavigationTest::disabledTitleIgnoresClicksKeysAndCloseRequests() {
    driver::act(*screens, "info");
    QPointer<app::Form2> form2 = title();
    QVERIFY(!form2->inputEnabled());
    // The title's focus mark goes when the info screen takes the activation,
    // which a real window manager does a moment later: compare after it.
    QWidget *info = screens->ifLoaded(Screen::Form4);
    QTRY_COMPARE(QApplication::activeWindow(), info);
    const QImage before = form2->grab().toImage();
    const std::vector<QPoint> targets{
        driver::kTitleArea, form2->Label2->geometry().center(), form2->Image9->geometry().center(),
        form2->Command1->geometry().center(), form2->Image7->geometry().center()};

    // Every control that would lead somewhere, keys, and a close from the frame.
    for (const QPoint &point : targets) {
        driver::clickAt(form2, point);
        QVERIFY2(form2 && form2->isVisible() && !screens->ended(), "the title answered");
    }
    QTest::keyClick(driver::windowOf(form2), Qt::Key_Space);
    QTest::keyClick(driver::windowOf(form2), Qt::Key_Return);
    driver::closeThroughFrame(form2);
    QVERIFY2(form2 && form2->isVisible(), "the title closed");

    QVERIFY(!screens->ended());
    QCOMPARE(driver::loadedScreens(*screens, false), QString("Form2 Form4"));
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form2 Form4"));
    QCOMPARE(driver::openPlayers(*screens), QString());
    QVERIFY(!form2->inputEnabled());
    // Disabled does not mean greyed: the title looks just as it did, once
    // the activation it passes on has settled.
    QTRY_COMPARE(QApplication::activeWindow(), info);
    QCOMPARE(form2->grab().toImage(), before);
}

void NavigationTest::closingTheInfoScreenThroughItsFrameIsOk() {
    driver::act(*screens, "info");
    auto *info = static_cast<app::Form4 *>(screens->ifLoaded(Screen::Form4));
    QVERIFY(info);
    driver::closeThroughFrame(info);

    QVERIFY(!screens->ended());
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form2"));
    QCOMPARE(driver::loadedScreens(*screens, false), QString("Form2"));
    QVERIFY(title()->inputEnabled());
    QCOMPARE(driver::openPlayers(*screens), QString("Form2.MMControl1 playing"));
    QCOMPARE(title()->MMControl1->position(), 0);
    // And the title answers again.
    driver::act(*screens, "title");
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form1"));
}

void NavigationTest::infoScreenStaysOnTopWhenTheTitleIsClicked() {
    driver::act(*screens, "info");
    QPointer<app::Form4> info = static_cast<app::Form4 *>(screens->ifLoaded(Screen::Form4));
    QVERIFY(info);
    QVERIFY(testsupport::waitActive(info));
    QPointer<app::Form2> form2 = title();

    // A click on the title, away from the info screen: the window manager
    // raises and activates the window clicked, then the click arrives.
    const QPoint away(20, form2->height() - 20);
    QVERIFY(!info->frameGeometry().contains(form2->mapToGlobal(away)));
    form2->raise();
    form2->activateWindow();
    driver::clickAt(form2, away);
    driver::clickAt(form2, driver::kTitleArea);

    QTRY_COMPARE(QApplication::activeWindow(), info.data());
    const QPoint infoMiddle = info->mapToGlobal(info->rect().center());
    if (QGuiApplication::platformName() == "xcb") // only a real screen stacks windows
        QTRY_COMPARE(QApplication::topLevelAt(infoMiddle), info.data());
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form2 Form4"));
    QCOMPARE(driver::openPlayers(*screens), QString());
    QVERIFY(!form2->inputEnabled());
    QVERIFY(form2->Command1->isEnabled()); // "info" is not greyed
    // The info screen still answers.
    driver::act(*screens, "ok");
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form2"));
}

// The info screen offers only to be closed. Minimised anyway (a window
// manager's key, a panel), it would leave the title waiting with nothing to
// show, and on Wayland nothing the game does brings a window back but mapping
// it anew: a click on the title does, and hands it the keyboard.
void NavigationTest::infoScreenComesBackWhenMinimisedAndItsOwnerClicked() {
    driver::act(*screens, "info");
    QPointer<app::Form4> info = static_cast<app::Form4 *>(screens->ifLoaded(Screen::Form4));
    QVERIFY(info);
    QVERIFY(testsupport::waitActive(info));
    auto *frame = dynamic_cast<tk::CaptionFrame *>(info->window());
    if (frame) { // the game's own caption bar, over the screen: only close
        QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(info->geometry(), QRect(0, frame->barHeight(), info->width(), info->height()));
        QCOMPARE(frame->windowTitle(), info->windowTitle());
    } else {
        const Qt::WindowFlags flags = info->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }
    if (QGuiApplication::platformName() == "offscreen") QSKIP("minimising needs a window system");

    info->window()->showMinimized();
    // Gone from the screen: the window system takes the keyboard away.
    QTRY_VERIFY(QApplication::activeWindow() != info->window());
    driver::clickAt(title(), QPoint(20, title()->height() - 20));
    // The info screen's window: itself, or the frame the game draws round it.
    QTRY_COMPARE(QApplication::activeWindow(), info->window());
    QVERIFY(info->window()->isVisible());
    QVERIFY(!info->window()->isMinimized());
    // And it answers; the caption bar's close is OK.
    if (frame) {
        QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {}, frame->closeButton().center());
        settle();
    } else {
        driver::act(*screens, "ok");
    }
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form2"));
    QVERIFY(title()->inputEnabled());
}

void NavigationTest::closingTheLastScreenThroughItsFrameEndsTheProgram_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<Screen>("closed");
    QTest::newRow("title") << "" << Screen::Form2;
    QTest::newRow("instructions") << "instructions" << Screen::Form3;
    QTest::newRow("play") << "title" << Screen::Form1;
    QTest::newRow("play with a turn tune") << "title" << Screen::Form1;
    QTest::newRow("title after INDIETRO") << "title indietro" << Screen::Form2;
}

void NavigationTest::closingTheLastScreenThroughItsFrameEndsTheProgram() {
    QFETCH(QString, before);
    QFETCH(Screen, closed);
    driver::actAll(*screens, before);
    tk::Form *form = screens->ifLoaded(closed);
    QVERIFY(form);
    if (QByteArray(QTest::currentDataTag()).contains("turn tune")) {
        auto *play = static_cast<game::Form1 *>(form);
        play->MMControl4->open();
        play->MMControl4->play();
    }
    QPointer<tk::Form> closing = form;
    driver::closeThroughFrame(form);

    QVERIFY(screens->ended());
    QVERIFY(!closing); // unloaded, not left behind hidden
    QCOMPARE(driver::loadedScreens(*screens, false), QString());
    QCOMPARE(players.openCount(), 0);
    QVERIFY(!driver::anyWindowVisible());
}

void NavigationTest::eachScreenExistsOnceAndUnloadingDestroysIt() {
    // Addressing a screen loads it once; addressing it again finds the same.
    app::Form2 *first = title();
    QCOMPARE(screens->form2(), first);
    QCOMPARE(players.openCount(), 1);

    QPointer<app::Form2> gone = first;
    driver::act(*screens, "title");
    QVERIFY(!gone); // destroyed with its player
    QCOMPARE(players.openCount(), 0);

    // Loading it again runs its load step again: a new screen, a new tune.
    driver::act(*screens, "indietro");
    QVERIFY(title());
    QVERIFY(title()->isVisible());
    QVERIFY(title()->MMControl1->isPlaying());
    QCOMPARE(players.openCount(), 1);
}

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
