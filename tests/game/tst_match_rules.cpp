// The rules of a match with no widget at all: a board set up by hand, one
// step, and what the step did to the state and says happened.
#include "game/deal.h"
#include "game/match.h"
#include "toolkit/random.h"

#include <QtTest>

using namespace game;

// These enums are used as QTest data columns and fetched with QFETCH, which needs them registered
// as metatypes.
Q_DECLARE_METATYPE(game::Outcome::Event)
Q_DECLARE_METATYPE(game::Tune)
Q_DECLARE_METATYPE(game::CellShows)

namespace {

// Carrots in cells 3, 5, 8, 13, 20 and 24; addends chosen so that cell 1
// sums to 7 (one character) and cell 3 to 12 (two).
Match handDealt() {
    // Each sum is its row's addend plus its column's, as the deal test checks. The numbers fit
    // righe[1] = 3 with colonne 4, 9 and 2 for cells 1, 3 and 5, giving 7, 12 and 5. Index 0 of
    // each array is unused. posizioniCopia starts equal to posizioni.
    Match m;
    m.colonne = {0, 4, 1, 9, 0, 2, 10};
    m.righe = {0, 3, 6, 5, 8};
    m.posizioni = {0, 3, 5, 8, 13, 20, 24};
    m.posizioniCopia = m.posizioni;
    workOutSums(m.colonne, m.righe, m.somme, m.cifre);
    return m;
}

constexpr int kCarrotCell = 3;  // sum 12
constexpr int kOtherCarrot = 5; // sum 5
constexpr int kBareCell = 1;    // sum 7

} // namespace

// Each test builds its own Match with handDealt() and runs rule steps on it directly, so no window
// or event loop takes part.
class MatchRulesTest : public QObject {
    Q_OBJECT

private slots:
    void aPickRevealsOnlyWhereACarrotLies_data();
    void aPickRevealsOnlyWhereACarrotLies();
    void revealsAreCountedNotCarrots();
    void aTurnStartsOrEndsTheMatch_data();
    void aTurnStartsOrEndsTheMatch();
    void onlyDigitsAndBackspaceReachABox_data();
    void onlyDigitsAndBackspaceReachABox();
    void anOverlongAnswerStartsAfresh_data();
    void anOverlongAnswerStartsAfresh();
    void theLastCellClickedIsJudged_data();
    void theLastCellClickedIsJudged();
    void aWrongCellIsJudgedAgainWhileItShowsItsSprout();
    void theMarkerKeepsTheColourOfTheLastFind();
    void aDealCoversTheBoardAndKeepsTheTurn();
};

// A carrot cell shows its sprout, records which carrot lies there (1 for cell 3 and 6 for cell 24,
// their places in posizioni) and counts one reveal. A bare cell stays covered and is marked
// pickedBare.
void MatchRulesTest::aPickRevealsOnlyWhereACarrotLies_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<Outcome::Event>("event");
    QTest::addColumn<CellShows>("shows");
    QTest::addColumn<int>("carrot");
    QTest::addColumn<int>("conteggio");
    QTest::addColumn<bool>("pickedBare");
    QTest::newRow("first carrot") << 3 << Outcome::Event::Revealed << CellShows::Sprout << 1 << 1
                                  << false;
    QTest::newRow("last carrot") << 24 << Outcome::Event::Revealed << CellShows::Sprout << 6 << 1
                                 << false;
    QTest::newRow("bare cell") << 4 << Outcome::Event::NoCarrot << CellShows::Covered << 0 << 0
                               << true;
    QTest::newRow("bare last cell")
        << 23 << Outcome::Event::NoCarrot << CellShows::Covered << 0 << 0 << true;
}

void MatchRulesTest::aPickRevealsOnlyWhereACarrotLies() {
    QFETCH(int, cell);
    QFETCH(Outcome::Event, event);
    QFETCH(CellShows, shows);
    QFETCH(int, carrot);
    QFETCH(int, conteggio);
    QFETCH(bool, pickedBare);
    Match m = handDealt();
    // Set to 2 so the test can tell that the outcome's player is the current player.
    m.giocatore = 2;
    const Outcome pick = m.pick(cell);
    QCOMPARE(pick.event, event);
    QCOMPARE(pick.cell, cell);
    QCOMPARE(pick.player, 2);
    QCOMPARE(pick.tune, Tune::None);
    // n takes the picked cell whether or not a carrot lies there.
    QCOMPARE(m.n, cell);
    QCOMPARE(m.shows[cell], shows);
    QCOMPARE(m.carrotShown[cell], carrot);
    QCOMPARE(m.conteggio, conteggio);
    QCOMPARE(m.pickedBare[cell], pickedBare);
}

// Counts each reveal of a carrot cell, including repeats of one cell, while bare picks count
// nothing. The match is over at exactly six: a seventh reveal leaves it neither over nor going on.
void MatchRulesTest::revealsAreCountedNotCarrots() {
    Match m = handDealt();
    m.pick(kCarrotCell);
    m.pick(kCarrotCell); // left unanswered, picked again in a later turn
    m.pick(kBareCell);
    QCOMPARE(m.conteggio, 2);
    for (int j = 1; j <= 4; ++j)
        m.pick(kCarrotCell);
    QCOMPARE(m.conteggio, 6);
    QVERIFY(m.isOver());
    m.pick(kOtherCarrot); // a seventh reveal before any box is pressed
    QCOMPARE(m.conteggio, 7);
    QVERIFY(!m.isOver());
    QVERIFY(!m.goesOn());
}

void MatchRulesTest::aTurnStartsOrEndsTheMatch_data() {
    QTest::addColumn<int>("player");
    QTest::addColumn<int>("conteggio");
    QTest::addColumn<Tune>("tune");
    QTest::addColumn<bool>("matchOver");
    QTest::addColumn<bool>("otherBoxOpens");
    QTest::addColumn<QStringList>("before"); // printed in the turn's box before cells open
    QTest::addColumn<QStringList>("after");  // and after the other box is cleared
    const QStringList none;
    // At six reveals a turn press ends the match and does not open the other box. Past six,
    // neither happens. Blue's "GIOCATORE 2" is printed after the other box clears, whether or not
    // the match ends.
    QTest::newRow("red opens") << 1 << 0 << Tune::RedTurn << false << true
                               << QStringList{"GIOCATORE 1"} << none;
    QTest::newRow("blue mid-match")
        << 2 << 3 << Tune::BlueTurn << false << true << none << QStringList{"GIOCATORE 2"};
    QTest::newRow("red at six") << 1 << 6 << Tune::RedTurn << true << false << QStringList{""}
                                << none;
    QTest::newRow("blue at six prints its extra line")
        << 2 << 6 << Tune::BlueTurn << true << false << QStringList{""}
        << QStringList{"GIOCATORE 2"};
    QTest::newRow("red past six: neither")
        << 1 << 7 << Tune::RedTurn << false << false << none << none;
    QTest::newRow("blue past six: its name")
        << 2 << 7 << Tune::BlueTurn << false << false << none << QStringList{"GIOCATORE 2"};
}

void MatchRulesTest::aTurnStartsOrEndsTheMatch() {
    QFETCH(int, player);
    QFETCH(int, conteggio);
    QFETCH(Tune, tune);
    QFETCH(bool, matchOver);
    QFETCH(bool, otherBoxOpens);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Match m = handDealt();
    m.conteggio = conteggio;
    const Outcome turn = m.startTurn(player);
    QCOMPARE(turn.event, Outcome::Event::TurnStarted);
    QCOMPARE(m.giocatore, player);
    QCOMPARE(turn.player, player);
    QCOMPARE(turn.tune, tune);
    QCOMPARE(turn.matchOver, matchOver);
    QCOMPARE(turn.otherBoxOpens, otherBoxOpens);
    QCOMPARE(turn.printedBeforeCellsOpen, before);
    QCOMPARE(turn.printedAfterOtherClears, after);
    QCOMPARE(m.conteggio, conteggio); // a turn counts nothing
}

// '/' and ':' are the characters just below and above the digits, 8 is Backspace, 13 is Enter and
// 9 is Tab.
void MatchRulesTest::onlyDigitsAndBackspaceReachABox_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("reaches");
    QTest::newRow("0") << int('0') << true;
    QTest::newRow("9") << int('9') << true;
    QTest::newRow("backspace") << 8 << true;
    QTest::newRow("/ just below 0") << int('/') << false;
    QTest::newRow(": just above 9") << int(':') << false;
    QTest::newRow("letter") << int('a') << false;
    QTest::newRow("minus") << int('-') << false;
    QTest::newRow("enter") << 13 << false;
    QTest::newRow("tab") << 9 << false;
}

void MatchRulesTest::onlyDigitsAndBackspaceReachABox() {
    QFETCH(int, code);
    QFETCH(bool, reaches);
    QCOMPARE(Match::reachesABox(code), reaches);
}

// Before the key, a box is emptied once its text already fills the sum's digit count (for a
// one-digit sum, "7" is full). At the release it is emptied only if the text is longer than that
// count, such as "77" or "123".
void MatchRulesTest::anOverlongAnswerStartsAfresh_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptiedBefore"); // at the key press, before the key lands
    QTest::addColumn<bool>("emptiedAfter");  // at its release
    QTest::newRow("one-digit sum, empty box") << kBareCell << "" << false << false;
    QTest::newRow("one-digit sum, one digit in") << kBareCell << "7" << true << false;
    QTest::newRow("one-digit sum, two in") << kBareCell << "77" << true << true;
    QTest::newRow("two-digit sum, one in") << kCarrotCell << "1" << false << false;
    QTest::newRow("two-digit sum, two in") << kCarrotCell << "12" << true << false;
    QTest::newRow("two-digit sum, three in") << kCarrotCell << "123" << true << true;
}

void MatchRulesTest::anOverlongAnswerStartsAfresh() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(bool, emptiedBefore);
    QFETCH(bool, emptiedAfter);
    Match m = handDealt();
    // Cell 5's sum has one digit. If n's count were used, "12" in cell 3's box would be emptied at
    // the release, and this data says it is not.
    m.n = kOtherCarrot; // the box's own sum sets the length, not cell n's
    QCOMPARE(m.emptiesBeforeTheKey(box, text), emptiedBefore);
    QCOMPARE(m.emptiesAfterTheKey(box, text), emptiedAfter);
}

void MatchRulesTest::theLastCellClickedIsJudged_data() {
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<int>("giocatore");
    QTest::addColumn<QString>("answer"); // the answer in the box of the cell clicked last
    QTest::addColumn<Outcome::Event>("event");
    QTest::addColumn<Tune>("tune");
    QTest::addColumn<int>("judged");
    QTest::addColumn<CellShows>("shows");
    QTest::addColumn<bool>("answerOpen");
    using E = Outcome::Event;
    // Cell 3's sum is 12. "12" turns the sprout to a carrot and closes the box, "21" is wrong and
    // also closes the box, and "1" or "" leaves it open and unjudged.
    QTest::newRow("right") << QList<int>{3} << 1 << "12" << E::Right << Tune::Right << 3
                           << CellShows::Carrot << false;
    QTest::newRow("wrong") << QList<int>{3} << 1 << "21" << E::Wrong << Tune::Wrong << 3
                           << CellShows::Sprout << false;
    QTest::newRow("unfinished") << QList<int>{3} << 1 << "1" << E::Nothing << Tune::None << 0
                                << CellShows::Sprout << true;
    QTest::newRow("empty") << QList<int>{3} << 2 << "" << E::Nothing << Tune::None << 0
                           << CellShows::Sprout << true;
    QTest::newRow("one-digit wrong")
        << QList<int>{5} << 2 << "4" << E::Wrong << Tune::Wrong << 5 << CellShows::Sprout << false;
    // With no pick, n is 0, so nothing is judged and cell 3 stays covered. A bare last pick
    // likewise judges nothing, even with cell 3's right answer.
    QTest::newRow("no cell clicked yet")
        << QList<int>{} << 1 << "12" << E::Nothing << Tune::None << 0 << CellShows::Covered << true;
    QTest::newRow("last click was bare") << QList<int>{3, 4} << 1 << "12" << E::Nothing
                                         << Tune::None << 0 << CellShows::Covered << true;
    // Cell 5's sum is 5, so "5" is right for the last of the two sprouts, and the earlier one is
    // left alone.
    QTest::newRow("last of two sprouts") << QList<int>{3, 5} << 2 << "5" << E::Right << Tune::Right
                                         << 5 << CellShows::Carrot << false;
}

void MatchRulesTest::theLastCellClickedIsJudged() {
    QFETCH(QList<int>, picks);
    QFETCH(int, giocatore);
    QFETCH(QString, answer);
    QFETCH(Outcome::Event, event);
    QFETCH(Tune, tune);
    QFETCH(int, judged);
    QFETCH(CellShows, shows);
    QFETCH(bool, answerOpen);
    Match m = handDealt();
    m.giocatore = giocatore;
    for (int k : picks)
        m.pick(k);
    // Taken after the picks, so the comparison at the end sees only what judge() itself did.
    const int conteggio = m.conteggio;
    const Outcome judgement = m.judge(answer);
    QCOMPARE(judgement.event, event);
    QCOMPARE(judgement.tune, tune);
    QCOMPARE(judgement.cell, judged);
    // The outcome names a player only when a cell was judged.
    if (judged) QCOMPARE(judgement.player, giocatore);
    // With no pick, the board checks are made on cell 3, the carrot cell, which must stay covered.
    const int n = picks.isEmpty() ? kCarrotCell : picks.last();
    QCOMPARE(m.shows[n], shows);
    QCOMPARE(m.answerOpen[n], answerOpen);
    if (picks.size() > 1) { // the sprout picked before is left as it was
        QCOMPARE(m.shows[picks.first()], CellShows::Sprout);
        QVERIFY(m.answerOpen[picks.first()]);
    }
    QCOMPARE(m.conteggio, conteggio); // judging counts nothing
}

// A wrong answer leaves the sprout showing and the cell still n, so later keys judge it again.
// Once its carrot shows, no answer is judged.
void MatchRulesTest::aWrongCellIsJudgedAgainWhileItShowsItsSprout() {
    Match m = handDealt();
    m.pick(kCarrotCell);
    QCOMPARE(m.judge("99").event, Outcome::Event::Wrong);
    // A key in another box judges the cell clicked last again, with its own
    // answer still in it.
    QCOMPARE(m.judge("99").event, Outcome::Event::Wrong);
    QCOMPARE(m.judge("12").event, Outcome::Event::Right);
    // A carrot shown is judged no more.
    QCOMPARE(m.judge("12").event, Outcome::Event::Nothing);
    QCOMPARE(m.judge("99").event, Outcome::Event::Nothing);
}

void MatchRulesTest::theMarkerKeepsTheColourOfTheLastFind() {
    Match m = handDealt();
    // Before any find, every marker's colour is 1 (red).
    QCOMPARE(m.markerOf[kCarrotCell], 1); // drawn red before any find
    m.giocatore = 2;
    m.pick(kCarrotCell);
    m.judge("12");
    QCOMPARE(m.markerOf[kCarrotCell], 2);
    tk::Random random;
    m.deal(random);
    QCOMPARE(m.markerOf[kCarrotCell], 2); // a deal hides the marker, keeps its colour

    Match early = handDealt();
    // handDealt leaves giocatore unset, so a find before any turn keeps marker 1.
    early.pick(kCarrotCell); // no turn taken: no player to colour it
    QCOMPARE(early.judge("12").event, Outcome::Event::Right);
    QCOMPARE(early.markerOf[kCarrotCell], 1);
}

// A deal resets the board and the count but keeps the player and n until the next box press or
// pick. It recomputes every sum from the new addends, copies posizioni, and records how many
// attempts each part of the deal took.
void MatchRulesTest::aDealCoversTheBoardAndKeepsTheTurn() {
    Match m = handDealt();
    m.giocatore = 2;
    m.pick(kCarrotCell);
    m.judge("21");
    m.pick(kBareCell);
    tk::Random random;
    const Outcome deal = m.deal(random);
    QCOMPARE(deal.event, Outcome::Event::Dealt);
    QCOMPARE(deal.tune, Tune::None);
    QCOMPARE(m.conteggio, 0);
    QCOMPARE(m.giocatore, 2); // until a box is pressed
    // The bare pick before the deal is still n afterwards, so a key before the next pick judges a
    // bare cell and finds nothing to judge.
    QCOMPARE(m.n, kBareCell); // a key before any pick judges it: bare now
    for (int k = 1; k <= kCells; ++k) {
        QCOMPARE(m.shows[k], CellShows::Covered);
        QVERIFY(m.answerOpen[k]);
        QVERIFY(!m.pickedBare[k]);
        // Every sum must match its row's addend plus its column's, for the board the deal just
        // drew.
        QCOMPARE(m.somme[k], m.righe[rowOf(k)] + m.colonne[columnOf(k)]);
    }
    QCOMPARE(m.posizioniCopia, m.posizioni);
    QVERIFY(m.lastDealAttempts().columns >= 1);
    QVERIFY(m.lastDealAttempts().rows >= 1);
    QVERIFY(m.lastDealAttempts().carrots >= 1);
}

QTEST_GUILESS_MAIN(MatchRulesTest)
#include "tst_match_rules.moc"
