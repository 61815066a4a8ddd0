// The whole game with the keyboard alone: every key goes to the active window
// and Qt routes it to the focus, as it does for a child at the keyboard.
#include "program_driver.h"

#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/focusmark.h"
#include "toolkit/shape.h"

using namespace testsupport;
using app::Screen;
using driver::press;
using driver::tabTo;

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { driver::useOwnSettingsFolder(); }
    void init();
    void cleanup();

    void wholeMatchPlaysWithKeysAlone();
    void everyActionOfTheSideScreensHasAKey_data();
    void everyActionOfTheSideScreensHasAKey();
    void arrowsMoveTheHighlightOverEveryPlace_data();
    void arrowsMoveTheHighlightOverEveryPlace();
    void keysOnTheBoardAreTheMouseClickAndRelease_data();
    void keysOnTheBoardAreTheMouseClickAndRelease();
    void arrowsDoNothingWhileNoCellIsOpen();
    void aBarePickHandsTheKeysOnAndTheHighlightWaits();
    void focusIsDrawnWhereverItIs_data();
    void focusIsDrawnWhereverItIs();
    void aSecondPressActsOnOneScreenOnly_data();
    void aSecondPressActsOnOneScreenOnly();
    void aSecondPressActsOnceTheGuardIsOver();
    void theMusicKeyStillEmptiesAFullBox();

private:
    QWindow *window() const { return QGuiApplication::focusWindow(); }
    void takeTurn(tk::Box *box);
    void pressAt(Qt::Key key, quint64 at);
    void highlight(int k) { driver::highlight(play(), k); }
    game::Form1 *play() const;

    std::unique_ptr<app::Program> program;
    app::Screens *screens = nullptr;
};

void KeyboardTest::init() {
    QSettings().clear(); // every test starts as a first run
    program = driver::startProgram();
    screens = &program->screens();
    QVERIFY(testsupport::waitActive(screens->form2()));
}

void KeyboardTest::cleanup() {
    screens = nullptr;
    program.reset();
    settle();
}

game::Form1 *KeyboardTest::play() const {
    return static_cast<game::Form1 *>(screens->ifLoaded(Screen::Form1));
}

void KeyboardTest::takeTurn(tk::Box *box) {
    tabTo(box);
    press(Qt::Key_Space);
}

void KeyboardTest::wholeMatchPlaysWithKeysAlone() {
    // Title: Tab from "info" to the title, Enter.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screens->form2()->Label1);
    press(Qt::Key_Return);
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form1"));
    QVERIFY(testsupport::waitActive(play()));
    game::Form1 *form = play();
    driver::pastTheArrivalGuard();

    for (int match = 1; match <= 2; ++match) {
        driver::Announcements reader;
        QStringList expected;
        QCOMPARE(QApplication::focusWidget(), form->Command1);
        press(Qt::Key_Return); // "carote"
        QVERIFY(!form->Command1->isEnabled());
        QVERIFY(!form->headers[1]->caption().isEmpty());
        QCOMPARE(form->match().conteggio, 0.0f);

        // Six turns, one carrot each, red and blue in turn; odd carrots right,
        // even ones wrong.
        for (int j = 1; j <= game::kCarrots; ++j) {
            const bool red = j % 2 == 1;
            takeTurn(red ? form->Picture37 : form->Picture38);
            QCOMPARE(form->match().giocatore, red ? 1.0f : 2.0f);
            const int k = int(form->match().posizioni[j]);
            const int row = int(form->match().righe[game::rowOf(k)]);
            const int column = int(form->match().colonne[game::columnOf(k)]);
            expected << QString("Tocca al giocatore %1").arg(red ? 1 : 2)
                     << QString("Germoglio nella casella %1: %2 più %3").arg(k).arg(row).arg(column)
                     << (j % 2 ? QString("Giusto: %1 più %2 fa %3, carota del giocatore %4")
                                     .arg(row)
                                     .arg(column)
                                     .arg(row + column)
                                     .arg(red ? 1 : 2)
                               : QString("Sbagliato"));
            highlight(k);
            press(Qt::Key_Space);
            QCOMPARE(form->match().n, float(k));
            QCOMPARE(form->match().conteggio, float(j));
            QCOMPARE(form->caselle[k]->picture(), form->germogli[k]->picture());
            // The queued Tab has put the focus in the box just opened.
            QCOMPARE(QApplication::focusWidget(), form->risposte[k]);
            const int sum = int(form->match().somme[k]);
            const QString answer =
                j % 2
                    ? game::numberText(float(sum))
                    : QString::number(form->match().cifre[k] == 1 ? (sum + 1) % 10 : (sum == 19 ? 18 : 19));
            driver::typeDigits(answer);
            QVERIFY(!form->risposte[k]->isEnabled());
            QCOMPARE(form->segni[k]->isVisible(), j % 2 == 1);
            // Enter and Space out of habit: the focus rests where they do
            // nothing, neither leaving the screen nor passing the turn.
            QCOMPARE(QApplication::focusWidget(), form->Picture40);
            press(Qt::Key_Return);
            press(Qt::Key_Space);
            QCOMPARE(driver::loadedScreens(*screens, true), QString("Form1"));
            QCOMPARE(QApplication::focusWidget(), form->Picture40);
            QCOMPARE(form->match().giocatore, red ? 1.0f : 2.0f);
            if (j % 2) QCOMPARE(form->caselle[k]->picture(), form->figureCarota[k]->picture());
        }
        // The seventh box press ends the match, and the keys go on at "carote".
        takeTurn(form->Picture37);
        QCOMPARE(form->Picture40->printedLines(), QStringList{" PREMI CAROTE PER CONTINUARE"});
        QVERIFY(form->Command1->isEnabled());
        QVERIFY(!form->Picture37->isEnabled() && !form->Picture38->isEnabled());
        QCOMPARE(QApplication::focusWidget(), form->Command1);
        expected << "Partita finita: premi carote per continuare";
        QCOMPARE(reader.said, expected);
    }
}

void KeyboardTest::everyActionOfTheSideScreensHasAKey_data() {
    QTest::addColumn<QString>("before"); // mouse moves to reach the screen
    QTest::addColumn<QString>("stop");   // the control Tab brings the focus to, "" for none
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown"); // visible screens after, "" when ended
    QTest::newRow("title: Enter on info") << ""
                                          << "Command1" << int(Qt::Key_Return) << "Form2 Form4";
    QTest::newRow("title: Space on info") << ""
                                          << "Command1" << int(Qt::Key_Space) << "Form2 Form4";
    QTest::newRow("title: Enter on the title") << ""
                                               << "Label1" << int(Qt::Key_Enter) << "Form1";
    QTest::newRow("title: Space on the forward hare") << ""
                                                      << "Image9" << int(Qt::Key_Space) << "Form3";
    QTest::newRow("title: Enter on the back hare") << ""
                                                   << "Image7" << int(Qt::Key_Return) << "";
    QTest::newRow("instructions: Enter on TANABRILLA")
        << "instructions"
        << "Command2" << int(Qt::Key_Return) << "Form1";
    QTest::newRow("instructions: Space on the back hare") << "instructions"
                                                          << "Image7" << int(Qt::Key_Space) << "";
    QTest::newRow("info: Enter is OK") << "info"
                                       << "" << int(Qt::Key_Return) << "Form2";
    QTest::newRow("info: Escape is OK") << "info"
                                        << "" << int(Qt::Key_Escape) << "Form2";
    QTest::newRow("play: Enter on the back hare") << "title"
                                                  << "Image41" << int(Qt::Key_Return) << "Form2";
    QTest::newRow("play: Space on carote") << "title"
                                           << "Command1" << int(Qt::Key_Space) << "Form1";
}

void KeyboardTest::everyActionOfTheSideScreensHasAKey() {
    QFETCH(QString, before);
    QFETCH(QString, stop);
    QFETCH(int, key);
    QFETCH(QString, shown);
    driver::actAll(*screens, before);
    settle();
    // The screen the keys reach: the info screen's own window, once the
    // window manager has given it the keyboard, or the screen the stage
    // shows. (Qt calls a window active while the one it is kept above is.)
    tk::Form *info = screens->ifLoaded(Screen::Form4);
    QWidget *keys = info ? info->window() : &screens->stage();
    QTRY_COMPARE(QGuiApplication::focusWindow(), keys->windowHandle());
    tk::Form *form = driver::screenWithTheKeys();
    QVERIFY(form);
    if (!stop.isEmpty()) tabTo(form->controlNamed(stop));
    press(Qt::Key(key));
    QCOMPARE(driver::loadedScreens(*screens, true), shown);
    QCOMPARE(screens->ended(), shown.isEmpty());
    if (shown == "Form2") QVERIFY(screens->form2()->inputEnabled());
    if (stop == "Command1" && shown == "Form1") // "carote" dealt
        QVERIFY(!play()->headers[1]->caption().isEmpty());
}

void KeyboardTest::arrowsMoveTheHighlightOverEveryPlace_data() {
    QTest::addColumn<QList<int>>("answered"); // cells whose box holds text before the turn
    QTest::addColumn<QString>("keys");        // U D L R, H(ome) E(nd)
    QTest::addColumn<int>("place");
    QTest::newRow("the turn shows the first cell") << QList<int>{} << "" << 1;
    QTest::newRow("first enabled cell, not the first") << QList<int>{1, 2} << "" << 3;
    QTest::newRow("the first press moves") << QList<int>{} << "D" << 7;
    QTest::newRow("disabled cells are places too") << QList<int>{1, 2} << "LL" << 1;
    QTest::newRow("round at the left") << QList<int>{} << "L" << 6;
    QTest::newRow("round at the top") << QList<int>{} << "U" << 19;
    QTest::newRow("round at the right") << QList<int>{} << "RRRRRR" << 1;
    QTest::newRow("round at the bottom") << QList<int>{} << "DDDDR" << 2;
    QTest::newRow("End of the row") << QList<int>{} << "DE" << 12;
    QTest::newRow("Home of the row") << QList<int>{} << "DDRRH" << 13;
    // The farthest cell from the first, three columns and two rows away.
    QTest::newRow("five presses at most") << QList<int>{} << "UULLL" << 16;
    QTest::newRow("a walk") << QList<int>{} << "RRDDLU" << 8;
}

void KeyboardTest::arrowsMoveTheHighlightOverEveryPlace() {
    QFETCH(QList<int>, answered);
    QFETCH(QString, keys);
    QFETCH(int, place);
    driver::act(*screens, "title");
    game::Form1 *form = play();
    QVERIFY(testsupport::waitActive(form));
    press(Qt::Key_Return);
    for (int k : answered)
        form->risposte[k]->setText("1");
    takeTurn(form->Picture37);
    QCOMPARE(QApplication::focusWidget(), form->board()); // where the turn goes on
    for (QChar c : keys)
        press(c == 'U'   ? Qt::Key_Up
              : c == 'D' ? Qt::Key_Down
              : c == 'L' ? Qt::Key_Left
              : c == 'R' ? Qt::Key_Right
              : c == 'H' ? Qt::Key_Home
                         : Qt::Key_End);
    QCOMPARE(form->board()->place(), place);
    QCOMPARE(QApplication::focusWidget(), form->board());
}

void KeyboardTest::keysOnTheBoardAreTheMouseClickAndRelease_data() {
    QTest::addColumn<bool>("carrot");
    QTest::addColumn<int>("key");
    QTest::newRow("Space on a carrot") << true << int(Qt::Key_Space);
    QTest::newRow("Enter on a carrot") << true << int(Qt::Key_Return);
    QTest::newRow("Space on bare earth") << false << int(Qt::Key_Space);
    QTest::newRow("keypad Enter on bare earth") << false << int(Qt::Key_Enter);
}

void KeyboardTest::keysOnTheBoardAreTheMouseClickAndRelease() {
    QFETCH(bool, carrot);
    QFETCH(int, key);
    driver::act(*screens, "title");
    game::Form1 *form = play();
    QVERIFY(testsupport::waitActive(form));
    press(Qt::Key_Return);
    takeTurn(form->Picture37);
    int k = int(form->match().posizioni[1]);
    for (int cell = 1; !carrot && cell <= game::kCells; ++cell)
        if (std::none_of(form->match().posizioni.begin() + 1, form->match().posizioni.end(),
                         [cell](float p) { return int(p) == cell; })) {
            k = cell;
            break;
        }
    highlight(k);
    press(Qt::Key(key));
    QCOMPARE(form->match().n, float(k));
    QCOMPARE(form->match().conteggio, carrot ? 1.0f : 0.0f);
    QCOMPARE(form->risposte[k]->isVisible(), carrot);
    // The lock: every cell closed, the highlight gone, the focus where the
    // mouse leaves it, or in the box just opened.
    for (int cell = 1; cell <= game::kCells; ++cell)
        QVERIFY(!form->caselle[cell]->isEnabled());
    QCOMPARE(form->board()->place(), 0);
    // On bare earth the pick is over: the next step is the other player's box.
    QCOMPARE(QApplication::focusWidget(),
             carrot ? static_cast<QWidget *>(form->risposte[k]) : form->Picture38);
    // A key on a closed board does nothing.
    press(Qt::Key_Down);
    QCOMPARE(form->board()->place(), 0);
}

void KeyboardTest::arrowsDoNothingWhileNoCellIsOpen() {
    driver::act(*screens, "title");
    game::Form1 *form = play();
    QVERIFY(testsupport::waitActive(form));
    press(Qt::Key_Return); // dealt, no turn yet: every cell closed
    // The keys go on at the red box, whose player starts.
    QCOMPARE(QApplication::focusWidget(), form->Picture37);
    press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form->Picture37);
    QCOMPARE(form->board()->place(), 0);
    QCOMPARE(form->match().n, 0.0f);
}

void KeyboardTest::aBarePickHandsTheKeysOnAndTheHighlightWaits() {
    driver::act(*screens, "title");
    game::Form1 *form = play();
    QVERIFY(testsupport::waitActive(form));
    press(Qt::Key_Return);
    driver::Announcements reader;
    int bare = game::kCells;
    while (std::any_of(form->match().posizioni.begin() + 1, form->match().posizioni.end(),
                       [bare](float p) { return int(p) == bare; }))
        --bare;
    takeTurn(form->Picture37);
    highlight(bare);
    press(Qt::Key_Space);
    QCOMPARE(form->match().n, float(bare));
    // Nothing to answer: the keys go on to whoever plays next, a reader hears
    // why, and the cell no longer reads as covered.
    QCOMPARE(QApplication::focusWidget(), form->Picture38);
    QCOMPARE(reader.said.last(), QString("Nessuna carota nella casella %1").arg(bare));
    QCOMPARE(form->caselle[bare]->accessibleDescription(), QString("vuota"));
    press(Qt::Key_Space);
    QCOMPARE(form->match().giocatore, 2.0f);
    QCOMPARE(QApplication::focusWidget(), form->board());
    QCOMPARE(form->board()->place(), bare); // where it was left
}

void KeyboardTest::focusIsDrawnWhereverItIs_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("red box") << "Picture37";
    QTest::newRow("status box") << "Picture40";
    QTest::newRow("blue box") << "Picture38";
    QTest::newRow("back hare") << "Image41";
    QTest::newRow("board") << "board";
}

void KeyboardTest::focusIsDrawnWhereverItIs() {
    QFETCH(QString, focus);
    driver::act(*screens, "title");
    game::Form1 *form = play();
    QVERIFY(testsupport::waitActive(form));
    press(Qt::Key_Return);
    QWidget *target = nullptr;
    if (focus == "board") {
        takeTurn(form->Picture37);
        target = form->image(1);
    } else {
        if (focus == "Picture38")
            takeTurn(form->Picture37); // the blue box takes the focus only in red's turn
        target = form->controlNamed(focus);
        tabTo(target);
    }
    // The band of the mark, one pixel in from the edge, on every side; and
    // nowhere on the control when the focus is elsewhere.
    auto bandShown = [&] {
        const QImage shot = form->grab().toImage();
        const QRect r = target->geometry().adjusted(1, 1, -2, -2);
        for (QPoint p : {QPoint(r.center().x(), r.top()), QPoint(r.left(), r.center().y()),
                         QPoint(r.center().x(), r.bottom()), QPoint(r.right(), r.center().y())})
            if (QColor(shot.pixel(p)) != tk::kFocusMark.band) return false;
        return true;
    };
    QVERIFY(bandShown());
    tabTo(form->Image41 == target ? static_cast<QWidget *>(form->Picture40) : form->Image41);
    QVERIFY(!bandShown());
}

// A key pressed and released at `at` ms, to the window with the keyboard.
void KeyboardTest::pressAt(Qt::Key key, quint64 at) {
    // A window that closed gives the keyboard back a round trip later on
    // Wayland: until then the window system holds the key too.
    QWindow *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = QGuiApplication::focusWindow()) != nullptr; }, 5000));
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        event.setTimestamp(at);
        QCoreApplication::sendEvent(window, &event);
    }
    settle();
}

void KeyboardTest::aSecondPressActsOnOneScreenOnly_data() {
    QTest::addColumn<QString>("before");  // clicks that lead to the screen
    QTest::addColumn<QString>("control"); // the key's control, reached by Tab
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("gap"); // ms between the two presses
    QTest::addColumn<QString>("shown");
    struct Row {
        const char *name, *before, *control, *shown;
    };
    // What the second press would do: go through the instructions into the
    // play screen; deal a match; open the info screen again; close it at
    // once; go on from the title's "info".
    const Row rows[] = {
        {"Vai alle istruzioni", "", "Image9", "Form3"},
        {"Titolo TANABRILLA", "", "Label1", "Form1"},
        {"info", "", "Command1", "Form2 Form4"},
        {"OK", "info", "Label1", "Form2"},
        {"TANABRILLA", "instructions", "Command2", "Form1"},
        {"Torna al titolo", "title", "Image41", "Form2"},
    };
    for (const Row &row : rows)
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Space)})
            for (int gap : {100, 500})
                QTest::addRow("%s, %s %d ms", row.name, key == Qt::Key_Return ? "Enter" : "Space",
                              gap)
                    << row.before << row.control << key << gap << row.shown;
}

void KeyboardTest::aSecondPressActsOnOneScreenOnly() {
    QFETCH(QString, before);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, gap);
    QFETCH(QString, shown);
    driver::actAll(*screens, before);
    // The info screen is a window of its own, which takes the keys once the
    // window manager has activated it.
    tk::Form *form = screens->ifLoaded(Screen::Form4);
    if (!form) form = driver::screenWithTheKeys();
    QVERIFY(form);
    QVERIFY(testsupport::waitActive(form));
    QTRY_COMPARE(QGuiApplication::focusWindow(), form->window()->windowHandle());
    driver::pastTheArrivalGuard();
    tabTo(form->controlNamed(control));
    // Stamped with the times a child presses them: a busy machine may take
    // longer than the gap to build the next screen.
    const quint64 first = 10'000'000;
    pressAt(Qt::Key(key), first);
    pressAt(Qt::Key(key), first + quint64(gap));
    QCOMPARE(driver::loadedScreens(*screens, true), shown);
    if (game::Form1 *form1 = play()) QVERIFY(form1->Command1->isEnabled()); // no deal
    QVERIFY(!screens->ended());
}

// Past a child's slow double press the same key acts on the new screen.
void KeyboardTest::aSecondPressActsOnceTheGuardIsOver() {
    tabTo(screens->form2()->Image9);
    press(Qt::Key_Return);
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form3"));
    driver::pastTheArrivalGuard();
    press(Qt::Key_Return);
    QCOMPARE(driver::loadedScreens(*screens, true), QString("Form1"));
}

// M turns the music and is still a key pressed in the answer box: a box
// that holds a full answer of a cell no longer picked is emptied by it.
void KeyboardTest::theMusicKeyStillEmptiesAFullBox() {
    driver::act(*screens, "title");
    game::Form1 *form = play();
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->carote();
    const int k = int(form->match().posizioni[1]);
    tk::AnswerBox *box = form->risposte[k];
    box->show();
    box->setText(QString(form->match().cifre[k], QLatin1Char('9')));
    box->setFocus(Qt::OtherFocusReason);
    const bool on = program->music().isOn();
    press(Qt::Key_M);
    QCOMPARE(program->music().isOn(), !on);
    QCOMPARE(box->text(), QString()); // emptied, and the letter kept out
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
