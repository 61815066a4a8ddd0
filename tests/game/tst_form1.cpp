/*
 * Drives the play screen Form1 as a player would, with a fresh form for each test built from a
 * PlayScreenSurroundings that also records whether the program was ended and how many music
 * players are open. The tests hold the layout to ui::form1Layout, check the stacking and Tab order
 * of controls that overlap, and check the state the opening and each deal leave behind. They also
 * check where focus goes after a deal and after a judged answer, and that esci and unload tear
 * down at once. Match state is read and seeded through form->match(), and clicks go through QTest,
 * so a disabled control ignores them as it would for a player.
 */
#include "support/playscreen.h"
#include "support/testsupport.h"

#include "app/startup.h"
#include "ui/assets/pictures.h"
#include "game/deal.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/focus.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/shape.h"
#include "ui/layout.h"

#include <QPointer>
#include <QtTest>

#include <memory>
#include <set>

using namespace game;
using namespace testsupport;

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::initialise(pictures); }
    void init();
    void cleanup();

    void layoutNamesAreUniqueAndInsideTheWindow();
    void everyControlStandsWhereTheLayoutPutsIt();
    void stackingDecidesWhatIsOnTop_data();
    void stackingDecidesWhatIsOnTop();
    void openingHidesSourcesMarkersAndBoxesAndLocksCells();
    void sourcesHoldDistinctInstances();
    void tabFromCaroteGoesToFirstEnabledBoxOrStatus_data();
    void tabFromCaroteGoesToFirstEnabledBoxOrStatus();
    void dealShowsDistinctAddendsAndCarrotsOverManyDeals();
    void dealBlanksHidesEmptiesAndLeavesTheRestAlone();
    void dealIsOneClickOnly();
    void focusRestsOnTheStatusBoxAfterAJudgement_data();
    void focusRestsOnTheStatusBoxAfterAJudgement();
    void esciEndsTheProgramAtOnce();
    void unloadingSilencesThePlayersAtOnce();

private:
    void deal(); // clicks "carote" as a player would
    // Declared before surroundings, which is built from it: members are initialised in declaration
    // order.
    assets::Pictures pictures;
    PlayScreenSurroundings surroundings{pictures};
    // Tests that unload or end the form leave it deleted; the QPointer then reads null and
    // cleanup's delete does nothing.
    QPointer<Form1> form;
};

void Form1Test::init() {
    // surroundings outlives each form and esciEndsTheProgramAtOnce sets ended, so it is cleared
    // before every test.
    surroundings.ended = false;
    form = new Form1(surroundings());
    QVERIFY(showActive(form));
}

void Form1Test::cleanup() {
    delete form;
    settle();
}

void Form1Test::deal() {
    // Carote greys itself after a deal, so it is enabled again first; a click on a disabled button
    // would be dropped and no deal made.
    form->Command1->setEnabled(true);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
}

void Form1Test::layoutNamesAreUniqueAndInsideTheWindow() {
    const ui::ScreenLayout &layout = ui::form1Layout();
    std::set<QString> names;
    // The window's size comes from the layout in twips, turned into pixels with the same tk::px
    // the controls go through.
    const QRect window(0, 0, tk::px(layout.width), tk::px(layout.height));
    for (const ui::ControlRow &row : layout.controls) {
        QVERIFY2(names.insert(row.name).second, qPrintable(row.name));
        const QRect r = tk::rectFromTwips(row.left, row.top, row.width, row.height);
        // The small carrots at the right edge run past it, as designed.
        static const std::set<QString> overhanging{"Image45", "Image46", "Image47"};
        if (!overhanging.count(row.name))
            QVERIFY2(window.contains(r), qPrintable(row.name));
    }
    // 24 cells, 24 boxes, 24 markers, 10 headers, 12 sources + blank,
    // 10 decorations, 3 boxes, 2 buttons.
    QCOMPARE(int(names.size()), 24 * 3 + 10 + 13 + 10 + 3 + 2);
}

void Form1Test::everyControlStandsWhereTheLayoutPutsIt() {
    QCOMPARE(form->size(), QSize(792, 566));
    QCOMPARE(form->windowTitle(),
             QString("T. Zorbanti - L. Quillemo    TANABRILLA   Addizioni con somma entro 20"));
    for (const ui::ControlRow &row : ui::form1Layout().controls) {
        QWidget *w = form->controlNamed(row.name);
        QVERIFY2(w, qPrintable(row.name));
        QCOMPARE(w->geometry(), tk::rectFromTwips(row.left, row.top, row.width, row.height));
        QCOMPARE(w->toolTip(), row.tip);
    }
    // A few places read straight from the board's own geometry.
    QCOMPARE(form->controlNamed("Image7")->geometry(), QRect(120, 184, 104, 104));
    QCOMPARE(form->controlNamed("Text7")->geometry(), QRect(184, 184, 41, 33));
    QCOMPARE(form->controlNamed("Shape24")->geometry(), QRect(640, 469, 25, 25));
    QCOMPARE(form->Command1->text(), QString("carote"));
    QCOMPARE(form->Command2->text(), QString("esci"));
    QCOMPARE(form->Picture37->toolTip(), QString("GIOCATORE 1"));
    QCOMPARE(form->Image41->toolTip(), QString("INDIETRO"));
}

void Form1Test::stackingDecidesWhatIsOnTop_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("top");
    // Where neighbours of the bottom bar overlap by one pixel.
    QTest::newRow("status over red box") << QPoint(288, 505) << "Picture40";
    QTest::newRow("status over blue box") << QPoint(576, 505) << "Picture40";
    QTest::newRow("red box over esci") << QPoint(184, 505) << "Picture37";
    QTest::newRow("blue box over carote") << QPoint(680, 505) << "Picture38";
    QTest::newRow("truck over header 4") << QPoint(440, 45) << "Image42";
    QTest::newRow("header 6 over the right bird") << QPoint(720, 50) << "Label6";
    QTest::newRow("answer box over its cell") << QPoint(200, 190) << "Text7";
    // At x 150 the point is left of Text7, which spans 184 to 224, yet inside Image7, which spans
    // 120 to 223.
    QTest::newRow("cell beside its answer box") << QPoint(150, 190) << "Image7";
}

void Form1Test::stackingDecidesWhatIsOnTop() {
    QFETCH(QPoint, point);
    QFETCH(QString, top);
    // Answer boxes start hidden, so box 7 is shown first; hidden, it would let childAt report
    // Image7 at (200, 190).
    form->risposte[7]->show();
    QCOMPARE(form->childAt(point)->objectName(), top);
}

void Form1Test::openingHidesSourcesMarkersAndBoxesAndLocksCells() {
    // Images 25 to 36 are the sources the deal files as sprouts and carrots, and all twelve start
    // hidden.
    for (int number = 25; number <= 36; ++number)
        QVERIFY(form->image(number)->isHidden());
    QVERIFY(form->image(44)->isHidden());
    QVERIFY(!form->image(44)->picture());
    for (int k = 1; k <= kCells; ++k) {
        // caselle and caselleBis both point at cell image k, so either array reaches the same
        // widget.
        QCOMPARE(form->caselle[k], form->image(k));
        QCOMPARE(form->caselleBis[k], form->image(k));
        QVERIFY(!form->caselle[k]->isEnabled());
        QVERIFY(form->caselle[k]->isVisible());
        QVERIFY(!form->caselle[k]->picture());
        QVERIFY(form->segni[k]->isHidden());
        QVERIFY(form->risposte[k]->isHidden());
        QCOMPARE(form->risposte[k]->text(), QString());
    }
    // Six column and four row headers stay blank until a deal.
    for (int number = 1; number <= 10; ++number)
        QCOMPARE(form->headers[number]->caption(), QString());
    QVERIFY(form->Command1->isEnabled());
    QVERIFY(!form->Picture37->isEnabled());
    QVERIFY(!form->Picture38->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form->Command1);
    QCOMPARE(form->match().giocatore, 0.0f);
    QCOMPARE(form->match().conteggio, 0.0f);

    // Clicks on the locked boxes do nothing.
    QTest::mouseClick(form->Picture37, Qt::LeftButton);
    QTest::mouseClick(form->Picture38, Qt::LeftButton);
    QVERIFY(form->Picture37->printedLines().isEmpty());
    QCOMPARE(form->match().giocatore, 0.0f);
}

void Form1Test::sourcesHoldDistinctInstances() {
    std::set<const tk::Picture *> pictures;
    for (int number = 25; number <= 36; ++number) {
        QVERIFY(form->image(number)->picture());
        pictures.insert(form->image(number)->picture().get());
    }
    // Twelve distinct pointers mean no two sources share one Picture.
    QCOMPARE(pictures.size(), size_t(12));
}

void Form1Test::tabFromCaroteGoesToFirstEnabledBoxOrStatus_data() {
    QTest::addColumn<bool>("redEnabled");
    QTest::addColumn<bool>("blueEnabled");
    QTest::addColumn<QString>("landsOn");
    // Tab from carote lands on whichever player box is enabled, and on the status box when neither
    // is.
    QTest::newRow("both locked") << false << false << "Picture40";
    QTest::newRow("red open") << true << false << "Picture37";
    QTest::newRow("blue open") << false << true << "Picture38";
}

void Form1Test::tabFromCaroteGoesToFirstEnabledBoxOrStatus() {
    QFETCH(bool, redEnabled);
    QFETCH(bool, blueEnabled);
    QFETCH(QString, landsOn);
    form->Picture37->setEnabled(redEnabled);
    form->Picture38->setEnabled(blueEnabled);
    form->Command1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), landsOn);
}

void Form1Test::dealShowsDistinctAddendsAndCarrotsOverManyDeals() {
    std::set<QString> headerTexts;
    std::set<int> carrotCells;
    // Over 300 deals both ends of the addend range and all 24 carrot cells are very likely to show
    // up.
    for (int round = 0; round < 300; ++round) {
        deal();
        std::set<float> columns, rows, cells;
        for (int c = 1; c <= kColumns; ++c) {
            // Headers 1 to 6 show the columns and 7 to 10 the rows, each in numberText's form.
            QCOMPARE(form->headers[c]->caption(), numberText(form->match().colonne[c]));
            QVERIFY(form->match().colonne[c] >= 0 && form->match().colonne[c] <= 10);
            columns.insert(form->match().colonne[c]);
            headerTexts.insert(form->headers[c]->caption());
        }
        for (int r = 1; r <= kRows; ++r) {
            QCOMPARE(form->headers[kColumns + r]->caption(), numberText(form->match().righe[r]));
            QVERIFY(form->match().righe[r] >= 0 && form->match().righe[r] <= 10);
            rows.insert(form->match().righe[r]);
        }
        QCOMPARE(int(columns.size()), kColumns);
        QCOMPARE(int(rows.size()), kRows);
        for (int j = 1; j <= kCarrots; ++j) {
            // posizioni holds cells as floats, so each is cast to int before it indexes the
            // per-cell arrays.
            const int cell = int(form->match().posizioni[j]);
            QVERIFY(cell >= 1 && cell <= kCells);
            QCOMPARE(form->match().posizioniCopia[j], form->match().posizioni[j]);
            // The j-th carrot's sprout is image 24 + j and its carrot image 30 + j, so carrot 1
            // files images 25 and 31 under its cell.
            QCOMPARE(form->germogli[cell], form->image(24 + j));
            QCOMPARE(form->figureCarota[cell], form->image(30 + j));
            cells.insert(form->match().posizioni[j]);
            carrotCells.insert(cell);
        }
        QCOMPARE(int(cells.size()), kCarrots);
        for (int k = 1; k <= kCells; ++k) {
            // Each cell's sum is its row's addend plus its column's, e.g. cell 7 adds righe[2] and
            // colonne[1]; from 10 up it takes two characters.
            const float sum = form->match().righe[rowOf(k)] + form->match().colonne[columnOf(k)];
            QCOMPARE(form->match().somme[k], sum);
            QCOMPARE(form->match().cifre[k], sum >= 10 ? 2 : 1);
        }
        QCOMPARE(form->match().somme[7], form->match().righe[2] + form->match().colonne[1]);
        QCOMPARE(form->match().somme[24], form->match().righe[4] + form->match().colonne[6]);
    }
    QVERIFY(headerTexts.count("0") && headerTexts.count("10") && !headerTexts.count("11"));
    QCOMPARE(int(carrotCells.size()), kCells);
}

void Form1Test::dealBlanksHidesEmptiesAndLeavesTheRestAlone() {
    // A board in the middle of a match, the way turns and answers leave it.
    deal();
    form->match().giocatore = 2;
    form->match().n = 13;
    form->match().conteggio = 4;
    for (int k = 1; k <= kCells; ++k) {
        // 25 + k % 12 runs through images 25 to 36: cell 12 gets image 25, cell 13 image 26.
        form->caselle[k]->setPicture(form->image(25 + k % 12)->picture());
        // Only every third cell is enabled, so the check after the deal can tell whether the deal
        // touched enabled states.
        form->caselle[k]->setEnabled(k % 3 == 0);
        form->segni[k]->show();
        form->risposte[k]->show();
        form->risposte[k]->setText("7");
        form->risposte[k]->setEnabled(k % 2 == 0);
    }
    form->Picture40->print(" PREMI CAROTE PER CONTINUARE");
    form->Picture37->print("GIOCATORE 1");
    form->Picture38->print("GIOCATORE 2");
    form->Picture38->setEnabled(true);
    form->Picture37->setEnabled(false);

    deal();

    for (int k = 1; k <= kCells; ++k) {
        QVERIFY(!form->caselle[k]->picture());
        QCOMPARE(form->caselle[k]->isEnabled(), k % 3 == 0); // untouched
        QVERIFY(form->segni[k]->isHidden());
        QVERIFY(form->risposte[k]->isHidden());
        QCOMPARE(form->risposte[k]->text(), QString());
        // Every answer box comes back enabled, even the odd ones disabled above.
        QVERIFY(form->risposte[k]->isEnabled());
    }
    // The turn counters giocatore and n survive the deal; only conteggio goes back to 0.
    QCOMPARE(form->match().giocatore, 2.0f);
    QCOMPARE(form->match().n, 13.0f);
    QCOMPARE(form->match().conteggio, 0.0f);
    QVERIFY(form->Picture40->printedLines().isEmpty());
    QVERIFY(form->Picture37->printedLines().isEmpty());
    QVERIFY(form->Picture38->printedLines().isEmpty());
    // The deal opens the red box and leaves the blue box as it found it.
    QVERIFY(form->Picture37->isEnabled());
    QVERIFY(form->Picture38->isEnabled()); // untouched
    QVERIFY(!form->Command1->isEnabled());
    QVERIFY(form->Command2->isEnabled());
}

void Form1Test::dealIsOneClickOnly() {
    // Carote starts enabled, so this first click deals without the helper that enables it again.
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    const auto first = form->match().colonne;
    QVERIFY(!form->Command1->isEnabled());
    QTest::mouseClick(form->Command1, Qt::LeftButton); // greyed: nothing
    QCOMPARE(form->match().colonne, first);
    // Focus left the greyed button for the next stop that can take it: the
    // status box, as the players' boxes are still grey at that moment.
    QCOMPARE(QApplication::focusWidget(), form->Picture40);
}

void Form1Test::focusRestsOnTheStatusBoxAfterAJudgement_data() {
    QTest::addColumn<bool>("right");
    QTest::newRow("right") << true;
    QTest::newRow("wrong") << false;
}

void Form1Test::focusRestsOnTheStatusBoxAfterAJudgement() {
    QFETCH(bool, right);
    deal();
    QTest::mouseClick(form->Picture37, Qt::LeftButton);
    // The red box starts the turn; clicking the first carrot's cell then puts the focus in that
    // cell's answer box.
    const int k = int(form->match().posizioni[1]);
    QTest::mouseClick(form->caselle[k], Qt::LeftButton);
    settle();
    tk::AnswerBox *box = form->risposte[k];
    QCOMPARE(QApplication::focusWidget(), box);
    // Where Qt alone would pass the focus from the box going grey: the next
    // Tab stop that can take it. Were that the status box already, this
    // test would show nothing.
    QWidget *next = box->nextInFocusChain();
    // Follows Qt's own choice: walk the focus chain from the box to the first widget that can hold
    // focus and takes Tab, stopping back at the box if none does.
    while (next != box && !(tk::canHoldFocus(next) && (next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    QVERIFY(next != form->Picture40);

    const int sum = int(form->match().somme[k]);
    // The wrong answer keeps the right length and never matches: a one-digit sum of 4 gives "5"
    // and 9 gives "0"; a two-digit sum gives 19, or 18 when the sum is 19.
    const QString wrong = QString::number(form->match().cifre[k] == 1 ? (sum + 1) % 10 : (sum == 19 ? 18 : 19));
    QTest::keyClicks(box, right ? numberText(form->match().somme[k]) : wrong);
    // Right or wrong, the judged box greys, so focus has to leave it, and the form sends it to the
    // status box.
    QVERIFY(!box->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form->Picture40);
}

void Form1Test::esciEndsTheProgramAtOnce() {
    deal();
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    // Ending is reported through surroundings and every top-level window is hidden before the
    // click returns.
    QVERIFY(surroundings.ended);
    QVERIFY(!form->isVisible());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!w->isVisible());
}

void Form1Test::unloadingSilencesThePlayersAtOnce() {
    // Opening and playing the red player's tune makes sure at least one player is open.
    form->MMControl3->open();
    form->MMControl3->play();
    QPointer<music::Player> player = form->MMControl3;
    QVERIFY(surroundings.players.openCount() >= 1);
    form->unload();
    // The player is gone and the open count is 0 before any event has run, while the form itself
    // is gone only after settle.
    QVERIFY(!player);
    QCOMPARE(surroundings.players.openCount(), 0);
    settle();
    QVERIFY(!form);
}

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
