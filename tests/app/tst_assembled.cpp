// The game as main() assembles it and as children play it: keys pressed out
// of habit after an answer, double clicks on everything, a screen reader's
// "press", keys typed faster than the game's own queued Tab.
#include "program_driver.h"

#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/focusmark.h"
#include "toolkit/label.h"
#include "toolkit/shape.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSettings>

#include <algorithm>

using namespace testsupport;
using app::Screen;

namespace {

QString rightAnswer(const game::Form1 *form, int k) { return game::numberText(form->match().somme[k]); }

// As many digits as the sum has, and not the sum.
QString wrongAnswer(const game::Form1 *form, int k) {
    const int sum = int(form->match().somme[k]);
    if (form->match().cifre[k] == 1) return QString::number((sum + 1) % 10);
    return QString::number(sum == 19 ? 18 : 19);
}

// The window a click at this point of the display reaches: the info screen,
// kept above the stage, where it lies there.
QWindow *windowAt(QPoint global) {
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->rect().contains(w->mapFromGlobal(global)) &&
            (!found || w->windowType() == Qt::Dialog))
            found = w;
    return found ? found->windowHandle() : nullptr;
}

// A second click that comes within the double-click time of the first, where
// the pointer is: on whatever window lies there once the first has acted.
// A second click `gap` ms after the first, `moved` away from it.
void doubleClickAt(tk::Form *form, QPoint point, int gap = 150, QPoint moved = {}) {
    const QPoint global = form->mapToGlobal(point);
    QTest::mouseClick(driver::windowOf(form), Qt::LeftButton, {}, driver::inWindow(form, point));
    settle();
    // The test clock moves the next click past the double-click time; a
    // child's second click comes well within it.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - gap;
    QWindow *second = windowAt(global + moved);
    QVERIFY(second);
    QTest::mouseClick(second, Qt::LeftButton, {}, second->mapFromGlobal(global + moved));
    settle();
}

// A click and a digit that reach the window before anything the click's
// handler queued has run: a quick child on a busy machine.
void clickAndTypeAtOnce(tk::Form *form, QWidget *control, QChar digit) {
    QWindow *window = driver::windowOf(form);
    const QPointF local = driver::inWindow(form, control->geometry().center());
    const QPointF global = window->mapToGlobal(local.toPoint());
    QTest::lastMouseTimestamp += 1000;
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, {}, QTest::lastMouseTimestamp);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, {}, QTest::lastMouseTimestamp);
    const int key = Qt::Key_0 + digit.digitValue();
    qt_handleKeyEvent(window, QEvent::KeyPress, key, {}, QString(digit));
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, {}, QString(digit));
}

} // namespace

class AssembledTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { driver::useOwnSettingsFolder(); }
    void init();
    void cleanup();

    void keysAfterAnAnswerKeepTheMatch_data();
    void keysAfterAnAnswerKeepTheMatch();
    void aDoubleClickActsOnOneScreenOnly_data();
    void aDoubleClickActsOnOneScreenOnly();
    void aSlowSecondClickElsewhereActs();
    void okShowsItsFocusOnlyWhenTheKeysOpenedIt_data();
    void okShowsItsFocusOnlyWhenTheKeysOpenedIt();
    void aScreenReaderCannotPressTheDisabledTitle_data();
    void aScreenReaderCannotPressTheDisabledTitle();
    void keysTypedBeforeTheQueuedTabLandInTheRevealedBox();

private:
    app::Screens &screens() { return program->screens(); }
    game::Form1 *play() { return static_cast<game::Form1 *>(screens().ifLoaded(Screen::Form1)); }
    app::Form2 *title() { return static_cast<app::Form2 *>(screens().ifLoaded(Screen::Form2)); }
    // From the title to the play screen, "carote" pressed.
    game::Form1 *dealt();

    std::unique_ptr<app::Program> program;
};

void AssembledTest::init() {
    QSettings().clear(); // every test starts as a first run
    program = driver::startProgram();
    QVERIFY(testsupport::waitActive(&screens().stage()));
}

void AssembledTest::cleanup() {
    program.reset();
    settle();
}

game::Form1 *AssembledTest::dealt() {
    driver::act(screens(), "title");
    game::Form1 *form = play();
    if (!form) return nullptr;
    if (QApplication::focusWidget() != form->Command1) return nullptr;
    driver::press(Qt::Key_Return);
    return form->Command1->isEnabled() ? nullptr : form;
}

void AssembledTest::keysAfterAnAnswerKeepTheMatch_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("byKeys"); // the turn and the pick by keys, else by the mouse
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("key"); // pressed twice after the answer
    QTest::newRow("mouse, right, Enter") << false << false << true << int(Qt::Key_Return);
    QTest::newRow("mouse, wrong, Space") << false << false << false << int(Qt::Key_Space);
    QTest::newRow("keys, right, Space") << false << true << true << int(Qt::Key_Space);
    QTest::newRow("keys, wrong, Enter") << false << true << false << int(Qt::Key_Return);
    QTest::newRow("full screen, mouse, wrong, Enter") << true << false << false << int(Qt::Key_Return);
    QTest::newRow("full screen, keys, right, Space") << true << true << true << int(Qt::Key_Space);
}

void AssembledTest::keysAfterAnAnswerKeepTheMatch() {
    QFETCH(bool, fullScreen);
    QFETCH(bool, byKeys);
    QFETCH(bool, right);
    QFETCH(int, key);
    if (fullScreen) {
        driver::press(Qt::Key_F11);
        QTRY_VERIFY(screens().stage().isFullScreen());
    }
    game::Form1 *form = dealt();
    QVERIFY(form);
    const int k = int(form->match().posizioni[1]);
    if (byKeys) {
        driver::tabTo(form->Picture37);
        driver::press(Qt::Key_Space);
        driver::highlight(form, k);
        driver::press(Qt::Key_Space);
    } else {
        driver::click(form, form->Picture37);
        driver::click(form, form->caselle[k]);
    }
    QCOMPARE(form->match().giocatore, 1.0f);
    QCOMPARE(QApplication::focusWidget(), form->risposte[k]);
    driver::typeDigits(right ? rightAnswer(form, k) : wrongAnswer(form, k));
    QVERIFY(!form->risposte[k]->isEnabled());
    QCOMPARE(form->segni[k]->isVisible(), right);

    // The focus waits on the status box, where Enter and Space do nothing:
    // not on INDIETRO, not on the other player's box.
    QCOMPARE(QApplication::focusWidget(), form->Picture40);
    driver::press(Qt::Key(key));
    driver::press(Qt::Key(key));
    QCOMPARE(driver::loadedScreens(screens(), true), QString("Form1"));
    QVERIFY(!screens().ended());
    QCOMPARE(QApplication::focusWidget(), form->Picture40);
    QCOMPARE(form->match().giocatore, 1.0f); // the turn is still red's
    QVERIFY(form->Picture38->isEnabled());
    QVERIFY(form->Picture38->printedLines().isEmpty());
}

void AssembledTest::aDoubleClickActsOnOneScreenOnly_data() {
    QTest::addColumn<QString>("before"); // moves to the starting screen
    QTest::addColumn<QString>("action"); // the control double-clicked
    QTest::addColumn<QString>("shown");  // screens visible after it
    QTest::addColumn<int>("gap");        // ms between the clicks
    QTest::addColumn<QPoint>("moved");   // the second click from the first, pixels
    QTest::newRow("INDIETRO, over TORNA A CASA") << "title"
                                                 << "indietro"
                                                 << "Form2" << 150 << QPoint();
    // Young children double-click slowly, and not quite on the same spot.
    QTest::newRow("INDIETRO, a child's slow double click")
        << "title" << "indietro" << "Form2" << 600 << QPoint(5, -4);
    QTest::newRow("the title") << ""
                               << "title"
                               << "Form1" << 150 << QPoint();
    QTest::newRow("the notice line") << ""
                                     << "notice"
                                     << "Form1" << 150 << QPoint();
    QTest::newRow("the forward hare") << ""
                                      << "instructions"
                                      << "Form3" << 150 << QPoint();
    QTest::newRow("TANABRILLA") << "instructions"
                                << "tanabrilla"
                                << "Form1" << 150 << QPoint();
    QTest::newRow("info") << ""
                          << "info"
                          << "Form2 Form4" << 150 << QPoint();
    QTest::newRow("OK") << "info"
                        << "ok"
                        << "Form2" << 150 << QPoint();
}

// Only near the same spot: a click elsewhere after the desktop's double-click
// time is meant, and acts.
void AssembledTest::aSlowSecondClickElsewhereActs() {
    driver::act(screens(), "title");
    driver::act(screens(), "indietro");
    QCOMPARE(driver::loadedScreens(screens(), true), QString("Form2"));
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 600;
    driver::act(screens(), "info");
    QCOMPARE(driver::loadedScreens(screens(), true), QString("Form2 Form4"));
}

void AssembledTest::aDoubleClickActsOnOneScreenOnly() {
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, shown);
    QFETCH(int, gap);
    QFETCH(QPoint, moved);
    driver::actAll(screens(), before);
    // Where the driver's own click would land.
    tk::Form *form = nullptr;
    QPoint point;
    if (action == "indietro") {
        form = play();
        point = play()->Image41->geometry().center();
    } else if (action == "title") {
        form = title();
        point = driver::zoomed(form, driver::kTitleArea);
    } else if (action == "notice" || action == "instructions" || action == "info") {
        form = title();
        QWidget *control = action == "notice"         ? static_cast<QWidget *>(title()->Label2)
                           : action == "instructions" ? static_cast<QWidget *>(title()->Image9)
                                                      : title()->Command1;
        point = control->geometry().center();
    } else {
        const Screen which = action == "ok" ? Screen::Form4 : Screen::Form3;
        form = screens().ifLoaded(which);
        QVERIFY(form);
        point = form->controlNamed(action == "ok" ? "Label1" : "Command2")->geometry().center();
    }
    QVERIFY(form);
    doubleClickAt(form, point, gap, moved);
    QCOMPARE(driver::loadedScreens(screens(), true), shown);
    QVERIFY(!screens().ended());
    if (action == "indietro") {
        // A single click, once a child's slow double click is over, acts at once.
        QTest::lastMouseTimestamp += 700;
        driver::act(screens(), "home");
        QVERIFY(screens().ended());
    }
}

namespace {

// Pixels of the focus mark's yellow band in what a control shows.
int markPixels(QWidget *control) {
    const QImage shown = control->grab().toImage();
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) == tk::kFocusMark.band) ++count;
    return count;
}

// Black pixels along the middle of a control's left edge: the hover frame.
bool framed(QWidget *control) {
    const QImage shown = control->grab().toImage();
    return shown.pixelColor(0, shown.height() / 2) == QColor(Qt::black);
}

} // namespace

void AssembledTest::okShowsItsFocusOnlyWhenTheKeysOpenedIt_data() {
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("opened by a click") << false;
    QTest::newRow("opened by the keys") << true;
}

// As browsers show :focus-visible: "OK" holds the focus either way, so that
// Enter and Space press it, but a child who clicked sees the plain "OK" and
// its hover frame, a child at the keys the mark.
void AssembledTest::okShowsItsFocusOnlyWhenTheKeysOpenedIt() {
    QFETCH(bool, byKeys);
    if (byKeys) {
        driver::tabTo(title()->Command1);
        driver::press(Qt::Key_Return);
    } else {
        driver::act(screens(), "info");
    }
    auto *info = static_cast<app::Form4 *>(screens().ifLoaded(Screen::Form4));
    QVERIFY(info);
    QVERIFY(testsupport::waitActive(info));
    QTRY_VERIFY(info->Label1->hasFocus());
    settle();
    QCOMPARE(markPixels(info->Label1) > 0, byKeys);
    if (byKeys) return;
    QVERIFY(!framed(info->Label1));
    // On Wayland the screen sits in a frame of the game's, the window.
    QWidget *window = info->window();
    QTest::mouseMove(window->windowHandle(),
                     info->Label1->mapTo(window, info->Label1->rect().center()));
    settle();
    QCOMPARE(info->Label1->borderStyle(), 1);
    QVERIFY(framed(info->Label1));
    QTest::mouseMove(window->windowHandle(), info->mapTo(window, QPoint(2, 2)));
    settle();
    QVERIFY(!framed(info->Label1));
    // A key after the clicks brings the mark back.
    driver::atTheKeys();
    QVERIFY(markPixels(info->Label1) > 0);
}

void AssembledTest::aScreenReaderCannotPressTheDisabledTitle_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("enabledShows"); // what the same press does once OK is pressed
    QTest::newRow("the title") << "Label1"
                               << "Form1";
    QTest::newRow("the notice line") << "Label2"
                                     << "Form1";
    QTest::newRow("the forward hare") << "Image9"
                                      << "Form3";
    QTest::newRow("TORNA A CASA") << "Image7"
                                  << "";
    QTest::newRow("info") << "Command1"
                          << "Form2 Form4";
}

void AssembledTest::aScreenReaderCannotPressTheDisabledTitle() {
    QFETCH(QString, control);
    QFETCH(QString, enabledShows);
    const auto pressByReader = [&] {
        QAccessibleInterface *spoken =
            QAccessible::queryAccessibleInterface(title()->controlNamed(control));
        QVERIFY(spoken && spoken->actionInterface());
        QVERIFY(spoken->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(150); // a button pressed this way clicks a moment later
        settle();
    };
    driver::act(screens(), "info");
    pressByReader();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(driver::loadedScreens(screens(), true), QString("Form2 Form4"));
    QVERIFY(!screens().ended());
    QCOMPARE(driver::openPlayers(screens()), QString());
    QVERIFY(!title()->inputEnabled());

    driver::act(screens(), "ok");
    QVERIFY(title()->inputEnabled());
    pressByReader();
    QCOMPARE(driver::loadedScreens(screens(), true), enabledShows);
    QCOMPARE(screens().ended(), enabledShows.isEmpty());
}

void AssembledTest::keysTypedBeforeTheQueuedTabLandInTheRevealedBox() {
    game::Form1 *form = dealt();
    QVERIFY(form);
    // Two carrots: the earlier one's box is left open and empty, ahead of the
    // later one's in the order of the Tab key.
    const int a = std::min(int(form->match().posizioni[1]), int(form->match().posizioni[2]));
    const int b = std::max(int(form->match().posizioni[1]), int(form->match().posizioni[2]));
    driver::click(form, form->Picture37);
    driver::click(form, form->caselle[a]);
    QCOMPARE(QApplication::focusWidget(), form->risposte[a]);
    driver::click(form, form->Picture38);

    const QString sum = rightAnswer(form, b);
    clickAndTypeAtOnce(form, form->caselle[b], sum.front());
    settle();
    QCOMPARE(form->match().n, float(b));
    QCOMPARE(form->risposte[a]->text(), QString());
    QCOMPARE(form->risposte[b]->text(), sum.left(1));
    QCOMPARE(QApplication::focusWidget(),
             sum.size() == 1 ? static_cast<QWidget *>(form->Picture40) : form->risposte[b]);
    QCOMPARE(form->segni[b]->isVisible(), sum.size() == 1); // judged once complete
    // The box left empty opens its cell again at the next turn.
    driver::click(form, form->Picture37);
    QVERIFY(form->caselle[a]->isEnabled());
}

QTEST_MAIN(AssembledTest)
#include "tst_assembled.moc"
