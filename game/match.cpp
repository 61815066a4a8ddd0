#include "game/match.h"

#include "game/deal.h"

namespace game {

namespace {

constexpr int kBackspace = 8;

const QString kPlayer1 = QStringLiteral("GIOCATORE 1");
const QString kPlayer2 = QStringLiteral("GIOCATORE 2");

int cellNumber(float value) { return static_cast<int>(value); }

} // namespace

Match::Match() {
    shows.fill(CellShows::Covered);
    answerOpen.fill(true);
    markerOf.fill(1); // the markers are drawn red until a blue player scores
}

Outcome Match::deal(tk::Random &random) {
    conteggio = 0;
    m_attempts.columns = drawDistinct(random, colonne.data(), kColumns, kAddends);
    m_attempts.rows = drawDistinct(random, righe.data(), kRows, kAddends);
    m_attempts.carrots = drawDistinct(random, posizioni.data(), kCarrots, kCarrotCells);
    posizioniCopia = posizioni;
    workOutSums(colonne, righe, somme, cifre);
    shows.fill(CellShows::Covered);
    carrotShown.fill(0);
    answerOpen.fill(true);
    pickedBare.fill(false);
    return {.event = Outcome::Event::Dealt};
}

// The end is reached at exactly six reveals, checked when a box is pressed,
// not when the sixth carrot is found. As reveals are counted, not carrots,
// a seventh reveal can slip in before the box is pressed: then the match
// neither ends nor goes on, and only "carote" starts another.
Outcome Match::startTurn(int player) {
    giocatore = player;
    Outcome turn{.event = Outcome::Event::TurnStarted,
                 .tune = player == 1 ? Tune::RedTurn : Tune::BlueTurn,
                 .player = player,
                 .matchOver = isOver(),
                 .otherBoxOpens = goesOn()};
    if (player == 1) {
        // Red's name makes way for an empty line once the match is over.
        if (goesOn()) turn.printedBeforeCellsOpen << kPlayer1;
        if (isOver()) turn.printedBeforeCellsOpen << QString();
    } else {
        // The blue box prints its name whatever happens, under an empty line
        // at the end of a match, as it always has.
        if (isOver()) turn.printedBeforeCellsOpen << QString();
        turn.printedAfterOtherClears << kPlayer2;
    }
    return turn;
}

// Every pick is remembered as `n`, carrot or not: the judgement that follows
// a key is always of the last cell clicked.
Outcome Match::pick(int k) {
    n = k;
    for (int j = 1; j <= kCarrots; ++j) {
        if (cellNumber(posizioni[j]) != k) continue;
        // Counted on every reveal: a sprout left unanswered opens again at
        // the next turn, and picking it again counts again.
        shows[k] = CellShows::Sprout;
        carrotShown[k] = j;
        conteggio += 1;
        return {.event = Outcome::Event::Revealed, .player = giocatore, .cell = k};
    }
    pickedBare[k] = true;
    return {.event = Outcome::Event::NoCarrot, .player = giocatore, .cell = k};
}

bool Match::reachesABox(int code) { return (code >= '0' && code <= '9') || code == kBackspace; }

// A key that would make the answer longer than the sum starts it afresh; the
// box's own sum sets the length, whichever cell is judged.
bool Match::emptiesBeforeTheKey(int box, const QString &text) const {
    return text.size() + 1 > cifre[box];
}

bool Match::emptiesAfterTheKey(int box, const QString &text) const {
    return text.size() > cifre[box];
}

// A cell is judged while it shows a sprout, even one already judged wrong:
// its answer then stays, and a key in another box judges it wrong again.
// An answer shorter than the sum is not judged yet.
Outcome Match::judge(const QString &answer) {
    const int c = judgedCell();
    if (c == 0 || shows[c] != CellShows::Sprout) return {};
    if (answer == numberText(somme[c])) {
        shows[c] = CellShows::Carrot;
        if (giocatore == 1 || giocatore == 2) markerOf[c] = giocatore;
        answerOpen[c] = false; // the right sum stays in it
        return {
            .event = Outcome::Event::Right, .tune = Tune::Right, .player = giocatore, .cell = c};
    }
    if (answer.size() == cifre[c]) {
        answerOpen[c] = false; // the wrong answer stays, the sprout too
        return {
            .event = Outcome::Event::Wrong, .tune = Tune::Wrong, .player = giocatore, .cell = c};
    }
    return {};
}

} // namespace game
