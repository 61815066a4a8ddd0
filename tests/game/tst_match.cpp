// A match played through real input: mouse clicks through the window, keys
// typed into whatever widget holds the focus, the queued Tab handled by the
// event loop in between, as it happens at the table.
#include "support/playscreen.h"
#include "support/testsupport.h"

#include "app/startup.h"
#include "ui/assets/pictures.h"
#include "game/deal.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/image.h"
#include "toolkit/pushbutton.h"
#include "toolkit/shape.h"
#include "toolkit/units.h"
#include "ui/layout.h"

#include <QClipboard>
#include <QPointer>
#include <QtTest>

#include <algorithm>

using namespace game;
using namespace testsupport;

namespace {

enum class CellState { Covered, Revealed, Found, Lost };

} // namespace

// Each test gets a fresh Form1 from init(), and cleanup() deletes it. The pictures and the
// surroundings live as long as the test object, so every form in the run is built from the same
// surroundings and shares their players.
class MatchTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test, with the same pictures object the surroundings are built from.
    void initTestCase() { app::initialise(pictures); }
    // Builds and shows a new form before each test, so no board, focus or music state carries over
    // from the test before. If the form cannot be shown and made active, the test stops there.
    void init();
    // Deletes the form, then runs the event loop so its pending deferred deletions and queued
    // events finish before the next form exists.
    void cleanup();

    void wholeMatchPlaysToItsEndWithMouseAndKeyboard();
    void onlyTheRedBoxOpensAMatch();
    void aCellWithoutACarrotOnlyStoresItsNumber();
    void anyButtonReleaseLocksTheBoard_data();
    void anyButtonReleaseLocksTheBoard();
    void revealsAreCountedNotCarrots();
    void turnStartOpensOnlyCellsWithEmptyBoxes_data();
    void turnStartOpensOnlyCellsWithEmptyBoxes();
    void answersAreJudgedWhenComplete_data();
    void answersAreJudgedWhenComplete();
    void lettersNeverReachABox();
    void onlyCellNIsJudgedWhateverTheBox();
    void markerTakesTheColourOfThePlayerAtTheRelease();
    void matchEndsEitherWay_data();
    void matchEndsEitherWay();
    void cellsLeftOpenByTheEndStayOpenThroughCarote();
    void musicFollowsTurnsAndJudgements_data();
    void musicFollowsTurnsAndJudgements();
    void tuneCommandsCloseTheOthersBeforeOpening_data();
    void tuneCommandsCloseTheOthersBeforeOpening();
    void focusWaitsWhereTheNextRevealCanFindIt();
    void keysAfterARevealLandInItsBoxWhateverHeldTheFocus_data();
    void keysAfterARevealLandInItsBoxWhateverHeldTheFocus();
    void lengthGuardsEmptyOverlongBoxes_data();
    void lengthGuardsEmptyOverlongBoxes();

private:
    // What the players do.
    void deal();
    // Clicks the window at the centre of the box's geometry, so the press and release go through
    // the window's own hit-testing to whatever widget lies there, as a real click would.
    void clickBox(tk::Box *box);
    // The button parameter lets the same spot take a right or middle click, which lock the board
    // without revealing.
    void clickCell(int k, Qt::MouseButton button = Qt::LeftButton);
    // Sends each character to whichever widget holds the focus at that moment, looked up afresh
    // per key because a key may move the focus. A '\b' becomes a Backspace key press, and every
    // other character is typed as text.
    void type(const QString &keys);
    // Same click as clickBox, aimed at an answer box, so the box takes the focus the way a child's
    // pen click would give it.
    void clickInto(tk::AnswerBox *box);

    // What the players see.
    int carrotCell(int j) const { return int(form->match().posizioni[j]); }
    // Gives the first cell that no carrot occupies, or 0 if every cell holds one.
    int emptyCell() const;
    // The correct answer as the box should hold it, formatted by numberText from the cell's sum.
    QString right(int k) const { return numberText(form->match().somme[k]); }
    // An answer with the same number of digits as the right one, so it is complete and gets
    // judged, yet always differs from it.
    QString wrong(int k) const;
    // Tells a cell's state from the picture it shows and whether its answer box is still enabled.
    CellState state(int k) const;
    // Counts the cells a click can still reach. After a reveal or any button release it is zero,
    // and at the start of a turn it is every cell not yet answered.
    int enabledCells() const;

    assets::Pictures pictures;
    // Declared after pictures because it is built from them, and members are constructed in
    // declaration order.
    PlayScreenSurroundings surroundings{pictures};
    // A QPointer becomes null if the form is destroyed elsewhere, so cleanup's delete is then a
    // no-op.
    QPointer<Form1> form;
};

void MatchTest::init() {
    form = new Form1(surroundings());
    QVERIFY(showActive(form));
}

void MatchTest::cleanup() {
    delete form;
    settle();
}

void MatchTest::deal() {
    // Command1 is the "carote" button: it deals a fresh board.
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    settle();
}

void MatchTest::clickBox(tk::Box *box) {
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, box->geometry().center());
    settle();
}

void MatchTest::clickCell(int k, Qt::MouseButton button) {
    // Left of the answer box, above the marker: the bare cell.
    const QPoint point = form->image(k)->geometry().topLeft() + QPoint(30, 60);
    QTest::mouseClick(form->windowHandle(), button, {}, point);
    // settle() also lets a clicked cell's queued Tab run before the caller checks the focus.
    settle(); // the queued Tab of a reveal
}

void MatchTest::type(const QString &keys) {
    for (QChar key : keys) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // QTest::keyClicks would type a literal backspace character rather than press the key, so
        // Backspace is sent as a key.
        if (key == '\b')
            QTest::keyClick(focus, Qt::Key_Backspace);
        else
            QTest::keyClicks(focus, QString(key));
    }
    // One settle for the whole string, after the last key's release, which is where the answer is
    // judged.
    settle();
}

void MatchTest::clickInto(tk::AnswerBox *box) {
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, box->geometry().center());
    settle();
}

int MatchTest::emptyCell() const {
    // Scans cells in order against every carrot position. For example, with carrots in cells 1 and
    // 2 it returns 3.
    for (int k = 1; k <= kCells; ++k) {
        bool carrot = false;
        for (int j = 1; j <= kCarrots; ++j)
            carrot = carrot || carrotCell(j) == k;
        if (!carrot)
            return k;
    }
    return 0;
}

QString MatchTest::wrong(int k) const {
    const int sum = int(form->match().somme[k]);
    if (form->match().cifre[k] == 1)
        return QString::number((sum + 1) % 10);
    // Two digits: 19, or 18 when the sum is itself 19, so 14 gives "19".
    return QString::number(sum == 19 ? 18 : 19);
}

CellState MatchTest::state(int k) const {
    // A cell with no picture has never been revealed.
    const tk::PicturePtr picture = form->caselle[k]->picture();
    if (!picture)
        return CellState::Covered;
    for (int j = 1; j <= kCarrots; ++j) {
        // image(24 + j) holds carrot j's sprout. While the answer box is still enabled the cell
        // waits for an answer, and once it is disabled the answer was judged wrong.
        if (picture == form->image(24 + j)->picture())
            return form->risposte[k]->isEnabled() ? CellState::Revealed : CellState::Lost;
        // image(30 + j) holds the carrot itself, shown only after a right answer.
        if (picture == form->image(30 + j)->picture())
            return CellState::Found;
    }
    // A picture that matches none of them counts as covered.
    return CellState::Covered;
}

int MatchTest::enabledCells() const {
    int count = 0;
    for (int k = 1; k <= kCells; ++k)
        count += form->caselle[k]->isEnabled() ? 1 : 0;
    return count;
}

// Plays every reveal through real clicks and keys, checks the lock, focus, judgement and count
// after each, then ends the match and deals again.
void MatchTest::wholeMatchPlaysToItsEndWithMouseAndKeyboard() {
    deal();
    tk::Box *boxes[] = {form->Picture37, form->Picture38};
    for (int turn = 0; turn < kCarrots; ++turn) {
        // Red (player 1) takes the even turns and blue (player 2) the odd ones, starting with red.
        const int player = turn % 2 + 1;
        clickBox(boxes[player - 1]);
        QCOMPARE(form->match().giocatore, float(player));
        // Judged cells stay locked, so at turn 2, with two cells answered, kCells - 2 cells
        // reopen.
        QCOMPARE(enabledCells(), kCells - turn);

        // Each turn reveals a different carrot, in carrot order.
        const int k = carrotCell(turn + 1);
        clickCell(k);
        QCOMPARE(state(k), CellState::Revealed);
        QCOMPARE(enabledCells(), 0);
        // The child can type at once: the queued Tab put the focus in the box.
        QCOMPARE(QApplication::focusWidget(), form->risposte[k]);

        // Player 1 knows the sums; player 2 gets every other one wrong.
        const bool answersRight = player == 1 || turn == 3;
        type(answersRight ? right(k) : wrong(k));
        QCOMPARE(state(k), answersRight ? CellState::Found : CellState::Lost);
        QCOMPARE(form->segni[k]->isVisible(), answersRight);
        if (answersRight)
            QCOMPARE(form->segni[k]->fillColor(),
                     tk::bgr(player == 1 ? ui::kRedPlayer : ui::kBluePlayer));
        // conteggio counts reveals, so after this turn's reveal it equals turn + 1.
        QCOMPARE(form->match().conteggio, float(turn + 1));
    }
    QVERIFY(form->Picture40->printedLines().isEmpty());
    clickBox(form->Picture37); // the seventh box click ends the match
    // The closing message goes to Picture40, the status box.
    QCOMPARE(form->Picture40->printedLines(), QStringList({" PREMI CAROTE PER CONTINUARE"}));
    QVERIFY(!form->Picture37->isEnabled());
    QVERIFY(!form->Picture38->isEnabled());
    QVERIFY(form->Command1->isEnabled());

    // Markers tell who found what; the next match starts from "carote".
    int red = 0, blue = 0;
    for (int k = 1; k <= kCells; ++k) {
        if (!form->segni[k]->isVisible())
            continue;
        (form->segni[k]->fillColor() == tk::bgr(ui::kRedPlayer) ? red : blue) += 1;
    }
    QCOMPARE(red, 3);
    QCOMPARE(blue, 1);
    deal();
    QVERIFY(form->Picture37->isEnabled());
    QCOMPARE(state(carrotCell(1)), CellState::Covered);
}

// A blue box pressed before red leaves the player at 0 and prints nothing. Once red opens, only
// blue's box stays clickable.
void MatchTest::onlyTheRedBoxOpensAMatch() {
    deal();
    clickBox(form->Picture38);
    QCOMPARE(form->match().giocatore, 0.0f);
    QVERIFY(form->Picture38->printedLines().isEmpty());
    clickBox(form->Picture37);
    QCOMPARE(form->match().giocatore, 1.0f);
    QCOMPARE(form->Picture37->printedLines(), QStringList({"GIOCATORE 1"}));
    QVERIFY(form->Picture38->isEnabled());
    QVERIFY(!form->Picture37->isEnabled());
    // Releasing over a box does nothing of its own.
    QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {},
                        form->Picture38->geometry().center());
    // A bare release, with no press, leaves the player as it was.
    QCOMPARE(form->match().giocatore, 1.0f);
}

// Picking a cell with no carrot stores its number in n and reveals nothing. It counts nothing,
// leaves the answer box hidden, and still locks the board like any release.
void MatchTest::aCellWithoutACarrotOnlyStoresItsNumber() {
    clickCell(1); // before any deal nothing hides anywhere, and cells are locked
    QCOMPARE(form->match().n, 0.0f);
    deal();
    clickBox(form->Picture37);
    const int k = emptyCell();
    clickCell(k);
    QCOMPARE(form->match().n, float(k));
    QCOMPARE(state(k), CellState::Covered);
    QVERIFY(form->risposte[k]->isHidden());
    QCOMPARE(form->match().conteggio, 0.0f);
    QCOMPARE(enabledCells(), 0);
}

void MatchTest::anyButtonReleaseLocksTheBoard_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("reveals");
    // Any button locks the board on release, but only the left button reveals a carrot.
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
}

void MatchTest::anyButtonReleaseLocksTheBoard() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, reveals);
    deal();
    clickBox(form->Picture37);
    const int k = carrotCell(1);
    clickCell(k, button);
    QCOMPARE(enabledCells(), 0);
    QCOMPARE(state(k), reveals ? CellState::Revealed : CellState::Covered);
    QCOMPARE(form->match().conteggio, reveals ? 1.0f : 0.0f);
}

// Reveals carrot 4 six times over. The count goes up per reveal, not per distinct carrot, so the
// match ends while every other carrot is still covered.
void MatchTest::revealsAreCountedNotCarrots() {
    deal();
    const int k = carrotCell(4);
    clickBox(form->Picture37);
    clickCell(k);
    const tk::PicturePtr sprout = form->caselle[k]->picture();
    QVERIFY(sprout == form->image(24 + 4)->picture());
    // image(24 + 4) is carrot 4's sprout, and it shows at its own 100×100 size.
    QCOMPARE(form->caselle[k]->picture()->size(), QSize(100, 100)); // natural size, unscaled

    clickBox(form->Picture38); // nobody typed: the cell opens again
    QVERIFY(form->caselle[k]->isEnabled());
    clickCell(k);
    QCOMPARE(form->match().conteggio, 2.0f);
    QVERIFY(form->caselle[k]->picture() == sprout);
    QVERIFY(form->risposte[k]->isVisible());

    // Six reveals of one carrot end the match with five carrots never seen.
    for (int turn = 3; turn <= kCarrots; ++turn) {
        // The turns alternate boxes: odd turns press red and even turns press blue, carrying on
        // from blue's press above.
        clickBox(turn % 2 ? form->Picture37 : form->Picture38);
        clickCell(k);
    }
    QCOMPARE(form->match().conteggio, 6.0f);
    // With six reveals counted, this red press ends the match and prints the single status line.
    clickBox(form->Picture37);
    QCOMPARE(form->Picture40->printedLines().size(), 1);
    QCOMPARE(state(carrotCell(1)), CellState::Covered);
}

void MatchTest::turnStartOpensOnlyCellsWithEmptyBoxes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opensAgain");
    // A cell reopens at the next turn only if its box is empty at that moment. "1" then Backspace
    // leaves it empty, while any judged answer keeps it locked.
    QTest::newRow("nothing typed") << "" << true;
    QTest::newRow("typed then erased") << "1\b" << true;
    QTest::newRow("right answer") << "right" << false;
    QTest::newRow("wrong answer") << "wrong" << false;
}

void MatchTest::turnStartOpensOnlyCellsWithEmptyBoxes() {
    QFETCH(QString, typed);
    QFETCH(bool, opensAgain);
    deal();
    const int k = carrotCell(2);
    // With cifre 2, "1" is too short to judge, so the box holds only an unfinished digit.
    form->match().somme[k] = 14; // a two-digit sum, so that one digit is unfinished
    form->match().cifre[k] = 2;
    clickBox(form->Picture37);
    clickCell(k);
    // The strings "right" and "wrong" stand for the cell's own answers, and any other string is
    // typed as it stands.
    type(typed == "right" ? right(k) : typed == "wrong" ? wrong(k) : typed);
    clickBox(form->Picture38);
    QCOMPARE(form->caselle[k]->isEnabled(), opensAgain);
    // A locked cell removes exactly one from the count of cells the turn reopens.
    QCOMPARE(enabledCells(), kCells - (opensAgain ? 0 : 1));
}

// Outcomes are stored as int because CellState, declared locally, has no registered metatype that
// a test column could hold.
void MatchTest::answersAreJudgedWhenComplete_data() {
    QTest::addColumn<int>("sum");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("outcome"); // CellState
    QTest::addColumn<QString>("boxText");
    const int revealed = int(CellState::Revealed), found = int(CellState::Found),
              lost = int(CellState::Lost);
    QTest::newRow("0 on its one digit") << 0 << "0" << found << "0";
    QTest::newRow("7 right") << 7 << "7" << found << "7";
    QTest::newRow("7 wrong") << 7 << "3" << lost << "3";
    // A two-digit sum is judged only once two digits are in: "1" waits, still revealed.
    QTest::newRow("15 not judged on its first digit") << 15 << "1" << revealed << "1";
    QTest::newRow("15 right") << 15 << "15" << found << "15";
    QTest::newRow("15 wrong") << 15 << "16" << lost << "16";
    // The wrong "2" is erased before a second digit completes it, so "15" is judged afresh and
    // found.
    QTest::newRow("wrong first digit taken back") << 15 << "2\b15" << found << "15";
    QTest::newRow("20, the largest") << 20 << "20" << found << "20";
    // The non-digit keys are dropped, leaving "12", which completes and matches the sum 12.
    QTest::newRow("letters and signs never count") << 12 << "a1 +-x2" << found << "12";
    // Enter and Escape add nothing, so the box stays empty and the cell stays unjudged.
    QTest::newRow("Enter and Escape are not answers") << 9 << "\r\x1b" << revealed << "";
}

void MatchTest::answersAreJudgedWhenComplete() {
    QFETCH(int, sum);
    QFETCH(QString, keys);
    QFETCH(int, outcome);
    QFETCH(QString, boxText);
    deal();
    const int k = carrotCell(3);
    form->match().somme[k] = float(sum);
    // The digit count must match the sum that was forced in, or the judging length would be wrong.
    form->match().cifre[k] = sum >= 10 ? 2 : 1;
    clickBox(form->Picture37);
    clickCell(k);
    type(keys);
    QCOMPARE(int(state(k)), outcome);
    QCOMPARE(form->risposte[k]->text(), boxText);
    QCOMPARE(form->segni[k]->isVisible(), outcome == int(CellState::Found));
    // Only an unjudged cell keeps its box enabled. A judgement, right or wrong, disables it.
    QCOMPARE(form->risposte[k]->isEnabled(), outcome == int(CellState::Revealed));
    QCOMPARE(form->match().conteggio, 1.0f); // judging counts nothing
    QCOMPARE(form->match().giocatore, 1.0f);
}

// Tries three ways of pasting the right answer into the focused box: Ctrl+V, Shift+Insert and a
// middle click. None of them may put text in the box or judge the cell.
void MatchTest::lettersNeverReachABox() {
    deal();
    const int k = carrotCell(1);
    form->match().somme[k] = 12;
    form->match().cifre[k] = 2;
    clickBox(form->Picture37);
    clickCell(k);
    tk::AnswerBox *box = form->risposte[k];
    QCOMPARE(QApplication::focusWidget(), box);
    QGuiApplication::clipboard()->setText("12");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(box, Qt::MiddleButton, {}, box->rect().center());
    QCOMPARE(box->text(), QString());
    QCOMPARE(state(k), CellState::Revealed);
}

// Only the cell picked last (n) is judged, at any key release in any box, and it is judged on its
// own box's text.
void MatchTest::onlyCellNIsJudgedWhateverTheBox() {
    deal();
    const int a = carrotCell(1), b = carrotCell(2);
    clickBox(form->Picture37);
    clickCell(a); // player 1 reveals a and types nothing
    clickBox(form->Picture38);
    // This pick makes b the cell picked last, so from here on only b is judged.
    clickCell(b); // player 2 reveals b: now n is b
    clickInto(form->risposte[a]);
    type(right(a));
    QCOMPARE(state(a), CellState::Revealed); // a is no longer n: never judged
    QCOMPARE(form->risposte[a]->text(), right(a));

    // A key released in a's box judges b, whose box is the one that counts.
    clickInto(form->risposte[b]);
    const QString answer = right(b);
    // Types all but the last digit of b's answer, so b is still incomplete. For a one-digit answer
    // this types nothing.
    type(answer.left(answer.size() - 1));
    clickInto(form->risposte[a]);
    type("\b");
    QCOMPARE(state(b), CellState::Revealed);
    clickInto(form->risposte[b]);
    type(answer.right(1));
    QCOMPARE(state(b), CellState::Found);

    // Emptied, a opens at the next turn and can be answered then.
    QVERIFY(form->risposte[a]->text().isEmpty());
    clickBox(form->Picture37);
    // a's box is empty, so this red turn reopens a along with the other unanswered cells.
    QVERIFY(form->caselle[a]->isEnabled());
    clickCell(a);
    clickInto(form->risposte[a]);
    type(right(a));
    QCOMPARE(state(a), CellState::Found);
}

// A carrot revealed in red's turn but answered in blue's gets a blue marker, because the colour
// follows the player at the moment of judging.
void MatchTest::markerTakesTheColourOfThePlayerAtTheRelease() {
    deal();
    const int k = carrotCell(5);
    clickBox(form->Picture37);
    clickCell(k); // player 1 reveals...
    clickBox(form->Picture38);
    // Blue's turn reopened cell k, since its box was empty, so its box can take the click.
    clickInto(form->risposte[k]); // ...player 2 answers, with the pen
    type(right(k));
    QCOMPARE(state(k), CellState::Found);
    QCOMPARE(form->segni[k]->fillColor(), tk::bgr(ui::kBluePlayer));
}

void MatchTest::matchEndsEitherWay_data() {
    QTest::addColumn<bool>("endedByRed");
    QTest::addColumn<QStringList>("redLines");
    QTest::addColumn<QStringList>("blueLines");
    // The closing box prints one empty line. When blue closes, it adds "GIOCATORE 2" after it.
    QTest::newRow("by the red box") << true << QStringList({""}) << QStringList();
    QTest::newRow("by the blue box") << false << QStringList() << QStringList({"", "GIOCATORE 2"});
}

void MatchTest::matchEndsEitherWay() {
    QFETCH(bool, endedByRed);
    QFETCH(QStringList, redLines);
    QFETCH(QStringList, blueLines);
    deal();
    // Red closes after six reveals in strict alternation, where turn 5 is blue's.
    const int reveals = endedByRed ? 6 : 5;
    for (int turn = 0; turn < reveals; ++turn) {
        clickBox(turn % 2 == 0 ? form->Picture37 : form->Picture38);
        clickCell(carrotCell(turn + 1));
        type(right(carrotCell(turn + 1)));
    }
    // After five reveals ending with red, blue passes and red makes the sixth reveal, so the
    // closing press falls to blue.
    if (!endedByRed) { // the blue box's turn passes without a pick
        clickBox(form->Picture38);
        clickBox(form->Picture37);
        clickCell(carrotCell(6));
    }
    QCOMPARE(form->match().conteggio, 6.0f);
    clickBox(endedByRed ? form->Picture37 : form->Picture38);
    QCOMPARE(form->Picture37->printedLines(), redLines);
    QCOMPARE(form->Picture38->printedLines(), blueLines);
    QCOMPARE(form->Picture40->printedLines(), QStringList({" PREMI CAROTE PER CONTINUARE"}));
    // The closing press still sets the player: 1 for red and 2 for blue.
    QCOMPARE(form->match().giocatore, endedByRed ? 1.0f : 2.0f);
    QVERIFY(!form->Picture37->isEnabled() && !form->Picture38->isEnabled());
    QVERIFY(form->Command1->isEnabled());
    // The closing click still opened the unanswered cells.
    QCOMPARE(enabledCells(), kCells - (endedByRed ? 6 : 5));
    // Neither box can be clicked again: the message stays printed once.
    clickBox(form->Picture37);
    clickBox(form->Picture38);
    QCOMPARE(form->Picture40->printedLines().size(), 1);
}

void MatchTest::cellsLeftOpenByTheEndStayOpenThroughCarote() {
    deal();
    // Red and blue alternate; blue passes once, so blue's box closes the match.
    const int picks[] = {1, 2, 3, 4, 5, 0, 6};
    for (int turn = 0; turn < 7; ++turn) {
        clickBox(turn % 2 == 0 ? form->Picture37 : form->Picture38);
        if (const int j = picks[turn]) {
            clickCell(carrotCell(j));
            type(right(carrotCell(j)));
        }
    }
    clickBox(form->Picture38);
    QCOMPARE(form->Picture40->printedLines().size(), 1);
    QCOMPARE(form->match().giocatore, 2.0f);
    deal();
    // The six cells answered before the deal stay locked. Only the pictures and the count are
    // reset.
    QCOMPARE(enabledCells(), kCells - 6); // the new deal leaves them as they were
    // A carrot found before anyone takes a turn carries the old player's colour.
    int k = 0;
    // Finds a carrot of the new deal that lies on a cell still open.
    for (int j = 1; j <= kCarrots && !k; ++j)
        if (form->caselle[carrotCell(j)]->isEnabled())
            k = carrotCell(j);
    if (!k)
        QSKIP("every new carrot fell on a cell answered in the last match");
    // No box has been pressed since the deal, so the player is still blue from the last match.
    clickCell(k);
    QCOMPARE(QApplication::focusWidget(), form->risposte[k]);
    type(right(k));
    QCOMPARE(state(k), CellState::Found);
    QCOMPARE(form->segni[k]->fillColor(), tk::bgr(ui::kBluePlayer));
}

void MatchTest::musicFollowsTurnsAndJudgements_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("playing"); // which MMControl is the one open
    // The number is the MMControl that should be open and playing: 3 on red's turn, 4 on blue's, 2
    // after a right answer and 1 after a wrong one. A reveal leaves red's tune playing.
    QTest::newRow("red turn") << "red" << 3;
    QTest::newRow("blue turn") << "blue" << 4;
    QTest::newRow("right answer") << "right" << 2;
    QTest::newRow("wrong answer") << "wrong" << 1;
    QTest::newRow("revealed, not yet answered") << "reveal" << 3;
}

void MatchTest::musicFollowsTurnsAndJudgements() {
    QFETCH(QString, step);
    QFETCH(int, playing);
    deal();
    clickBox(form->Picture37);
    const int k = carrotCell(1);
    if (step == "blue") {
        clickBox(form->Picture38);
    } else if (step != "red") {
        clickCell(k);
        if (step == "right")
            type(right(k));
        if (step == "wrong")
            type(wrong(k));
    }
    music::Player *players[] = {form->MMControl1, form->MMControl2, form->MMControl3,
                                form->MMControl4};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(players[i]->isOpen(), i + 1 == playing);
        QCOMPARE(players[i]->isPlaying(), i + 1 == playing);
    }
    // Across all players the surroundings know of, exactly one is open.
    QCOMPARE(surroundings.players.openCount(), 1);
}

// Each expected string is the exact sequence of commands, in order: Stop and Close for each of the
// other three players, then Open and Play for the one chosen.
void MatchTest::tuneCommandsCloseTheOthersBeforeOpening_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("commands"); // player number and command, in order
    QTest::newRow("red turn")
        << "red"
        << "1 Stop, 1 Close, 2 Stop, 2 Close, 4 Stop, 4 Close, 3 Open, 3 Play";
    QTest::newRow("blue turn")
        << "blue"
        << "1 Stop, 1 Close, 2 Stop, 2 Close, 3 Stop, 3 Close, 4 Open, 4 Play";
    QTest::newRow("right answer")
        << "right"
        << "3 Stop, 3 Close, 4 Stop, 4 Close, 1 Stop, 1 Close, 2 Open, 2 Play";
    QTest::newRow("wrong answer")
        << "wrong"
        << "3 Stop, 3 Close, 4 Stop, 4 Close, 2 Stop, 2 Close, 1 Open, 1 Play";
    QTest::newRow("a reveal sends none") << "reveal"
                                         << "";
}

// The setup steps run before the watcher goes in, so only the commands sent by the step under test
// are recorded.
void MatchTest::tuneCommandsCloseTheOthersBeforeOpening() {
    QFETCH(QString, step);
    QFETCH(QString, commands);
    deal();
    const int k = carrotCell(1);
    if (step != "red") clickBox(form->Picture37);
    if (step != "red" && step != "blue") clickCell(k);

    const music::Player *players[] = {form->MMControl1, form->MMControl2, form->MMControl3,
                                      form->MMControl4};
    QStringList sent, overlaps;
    // Numbers each player by its place in the players array, 1 to 4, and records every command it
    // receives.
    surroundings.players.watchCommands([&](const music::Player &player, music::Player::Command c) {
        static const char *names[] = {"Open", "Play", "Stop", "Close"};
        const int number =
            int(std::find(std::begin(players), std::end(players), &player) - players) + 1;
        sent << QStringLiteral("%1 %2").arg(number).arg(names[int(c)]);
        // At the moment a player opens, no other may be open.
        if (c == music::Player::Command::Open &&
            surroundings.players.openCount() - (player.isOpen() ? 1 : 0) > 0)
            overlaps << sent.last();
    });
    if (step == "red") clickBox(form->Picture37);
    if (step == "blue") clickBox(form->Picture38);
    if (step == "right") type(right(k));
    if (step == "wrong") type(wrong(k));
    // Clears the watcher before the function returns. Its lambda captures locals by reference and
    // must not run after they are gone.
    surroundings.players.watchCommands({});
    QCOMPARE(sent.join(", "), commands);
    QCOMPARE(overlaps, QStringList());
}

// Three matches in a row, picking the carrots in reverse order, with turns 1 and 4 wrong. After
// every reveal the focus must be in that reveal's box.
void MatchTest::focusWaitsWhereTheNextRevealCanFindIt() {
    // Over a whole match with right and wrong answers, every reveal puts the
    // focus in its own box, whatever was greyed out before it.
    for (int match = 0; match < 3; ++match) {
        deal();
        for (int turn = 0; turn < kCarrots; ++turn) {
            clickBox(turn % 2 == 0 ? form->Picture37 : form->Picture38);
            const int k = carrotCell(kCarrots - turn);
            clickCell(k);
            QCOMPARE(QApplication::focusWidget(), form->risposte[k]);
            type(turn % 3 == 1 ? wrong(k) : right(k));
            // Once judged, right or wrong, the box is disabled, so it can no longer hold the
            // focus.
            QVERIFY(!form->risposte[k]->isEnabled());
        }
        clickBox(form->Picture37); // ends the match
        QVERIFY(form->Command1->isEnabled());
    }
}

void MatchTest::keysAfterARevealLandInItsBoxWhateverHeldTheFocus_data() {
    QTest::addColumn<QString>("start");
    QTest::newRow("the same box, left empty and revealed again") << "same";
    QTest::newRow("an open box earlier in tab order") << "earlier";
    QTest::newRow("an open box later in tab order") << "later";
    QTest::newRow("a player box") << "player";
    QTest::newRow("carote, after the end of a match") << "carote";
    QTest::newRow("the status box") << "status";
    QTest::newRow("the status box, an open box on the way") << "status past a box";
}

// Puts the focus on some other widget, reveals cell k, then types at the window. The digits must
// still reach k's box and judge it.
void MatchTest::keysAfterARevealLandInItsBoxWhateverHeldTheFocus() {
    QFETCH(QString, start);
    deal();
    // early and late are the lower- and higher-numbered of the first two carrot cells.
    const int early = qMin(carrotCell(1), carrotCell(2));
    const int late = qMax(carrotCell(1), carrotCell(2));
    int k = early;
    QWidget *from = nullptr;
    clickBox(form->Picture37);
    if (start == "same" || start == "earlier" || start == "later") {
        // "later" leaves late open and reveals early, "earlier" leaves early open and reveals
        // late, and "same" leaves early open and reveals it again.
        const int left = start == "later" ? late : early; // revealed, left empty
        k = start == "earlier" ? late : early;
        clickCell(left);
        // Blue's turn reopens the left cell, since its box is empty, and clicking into it puts the
        // focus there.
        clickBox(form->Picture38);
        clickInto(form->risposte[left]);
        from = form->risposte[left];
    } else if (start == "player") {
        from = form->Picture38;
    } else if (start.startsWith("status")) {
        if (start == "status past a box") {
            clickCell(early); // its box stays open between the status box and late
            clickBox(form->Picture38);
            k = late;
        }
        from = form->Picture40;
    } else { // six reveals of one carrot; the closing click leaves the board open
        // Six reveals of late with a box press after each. The last press, after the sixth reveal,
        // ends the match, and cell early is then revealed with no turn running.
        for (int turn = 2; turn <= kCarrots + 1; ++turn) {
            clickCell(late);
            clickBox(turn % 2 ? form->Picture37 : form->Picture38);
        }
        QVERIFY(form->Command1->isEnabled());
        from = form->Command1;
    }
    from->setFocus(Qt::TabFocusReason); // where the child's Tab or click left it
    QCOMPARE(QApplication::focusWidget(), from);

    clickCell(k);
    QCOMPARE(QApplication::focusWidget(), form->risposte[k]);
    // Typed at the window, as the keyboard does, not at a chosen widget.
    for (QChar digit : right(k))
        QTest::keyClick(form->windowHandle(), Qt::Key(Qt::Key_0 + digit.digitValue()));
    settle();
    QCOMPARE(state(k), CellState::Found);
    QCOMPARE(form->risposte[k]->text(), right(k));
}

void MatchTest::lengthGuardsEmptyOverlongBoxes_data() {
    // setText puts text in the box without any key, so the key guards meet it only at the next
    // key.
    QTest::addColumn<QString>("before"); // text put in the box by code
    // An empty key is sent as Shift: a press and a release that type nothing.
    QTest::addColumn<QString>("key");    // "" for a key that types nothing
    QTest::addColumn<QString>("after");
    QTest::newRow("full box: a digit replaces it") << "12"
                                                   << "7"
                                                   << "7";
    QTest::newRow("full box: a letter empties it") << "12"
                                                   << "a"
                                                   << "";
    QTest::newRow("full box: Backspace empties it") << "12"
                                                    << "Backspace"
                                                    << "";
    QTest::newRow("over-long text, emptied at a release") << "123"
                                                          << ""
                                                          << "";
    QTest::newRow("over-long text, a digit replaces it") << "123"
                                                         << "4"
                                                         << "4";
    QTest::newRow("short text stays") << "1"
                                      << ""
                                      << "1";
}

// Only the length guards act here, since a stopped being n when b was picked. Whatever the guards
// leave, a must stay revealed.
void MatchTest::lengthGuardsEmptyOverlongBoxes() {
    QFETCH(QString, before);
    QFETCH(QString, key);
    QFETCH(QString, after);
    deal();
    const int a = carrotCell(1), b = carrotCell(2);
    // With cifre 2, a box may hold at most 2 digits: "12" is full and "123" is over-long.
    form->match().somme[a] = 14; // two digits: the limit is 2
    form->match().cifre[a] = 2;
    clickBox(form->Picture37);
    clickCell(a);
    clickBox(form->Picture38);
    clickCell(b); // a is no longer judged: only its guards act
    clickInto(form->risposte[a]);
    form->risposte[a]->setText(before);
    tk::AnswerBox *box = form->risposte[a];
    if (key.isEmpty())
        QTest::keyClick(box, Qt::Key_Shift);
    else if (key == "Backspace")
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, key);
    QCOMPARE(box->text(), after);
    QCOMPARE(state(a), CellState::Revealed);
}

QTEST_MAIN(MatchTest)
#include "tst_match.moc"
