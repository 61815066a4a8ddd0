#include "game/form1.h"

#include "game/deal.h"
#include "game/match.h"
#include "music/player.h"
#include "toolkit/accessible.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/gridcursor.h"
#include "toolkit/image.h"
#include "toolkit/inputpath.h"
#include "toolkit/focus.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/random.h"
#include "toolkit/shape.h"
#include "toolkit/units.h"
#include "ui/layout.h"
#include "ui/spoken.h"

namespace game {

namespace {

const QString kEndMessage = QStringLiteral(" PREMI CAROTE PER CONTINUARE");
music::Player *makePlayer(music::Players &players, QObject *owner, const char *tune, bool loops) {
    auto *player = new music::Player(QString::fromLatin1(tune), players, owner);
    if (loops)
        music::keepLooping(*player);
    return player;
}

} // namespace

Form1::Form1(Surroundings surroundings, QWidget *parent)
    : tk::Form(parent), m_surroundings(std::move(surroundings)) {
    ui::build(*this, ui::form1Layout(), m_surroundings.pictures);

    Command1 = control<tk::PushButton>(QStringLiteral("Command1"));
    Command2 = control<tk::PushButton>(QStringLiteral("Command2"));
    Picture37 = control<tk::Box>(QStringLiteral("Picture37"));
    Picture38 = control<tk::Box>(QStringLiteral("Picture38"));
    Picture40 = control<tk::Box>(QStringLiteral("Picture40"));
    for (int number = 1; number <= kBlankSource; ++number)
        m_images[number] = control<tk::Image>(ui::numbered("Image", number));
    Image41 = image(41);
    for (int number = 1; number <= kColumns + kRows; ++number)
        headers[number] = control<tk::Label>(ui::numbered("Label", number));
    for (int k = 1; k <= kCells; ++k) {
        segni[k] = control<tk::Shape>(ui::numbered("Shape", k));
        risposte[k] = control<tk::AnswerBox>(ui::numbered("Text", k));
    }

    MMControl1 = makePlayer(m_surroundings.players, this, "entreating.mid", false);
    MMControl2 = makePlayer(m_surroundings.players, this, "corvello10.mid", false);
    MMControl3 = makePlayer(m_surroundings.players, this, "corvello18.mid", true);
    MMControl4 = makePlayer(m_surroundings.players, this, "corvello18.mid", true);

    // When the focused control goes grey the focus waits on the status box,
    // the last stop before the answer boxes in tab order, where Enter and
    // Space do nothing: not on a neighbour a child could type into by
    // mistake, nor on one that leaves the screen or passes the turn.
    focusKeeper().setRest(Picture40);

    Command1->onClick = [this] { carote(); };
    Command2->onClick = [this] { esci(); };
    Image41->onClick = [this] { indietro(); };
    Picture37->onClick = [this] { redBoxClicked(); };
    Picture38->onClick = [this] { blueBoxClicked(); };
    for (int k = 1; k <= kCells; ++k) {
        image(k)->onClick = [this, k] { cellClicked(k); };
        image(k)->onMouseUp = [this](Qt::MouseButton) { cellReleased(); };
        risposte[k]->onKeyPress = [this, k](int &code) { answerKeyPressed(k, code); };
        risposte[k]->onKeyUp = [this, k](int, Qt::KeyboardModifiers) { answerKeyReleased(k); };
    }
    onUnload = [this] { closePlayers(); };

    std::vector<tk::Image *> cells;
    for (int k = 1; k <= kCells; ++k)
        cells.push_back(image(k));
    m_board = new tk::GridCursor(this, kColumns, std::move(cells));
    m_board->setIdleName(ui::boardName(), ui::boardHelp());

    setSpokenOnArrival(ui::playArrivalText());

    load();
    speakBoard();
}

Form1::~Form1() = default;

tk::Image *Form1::image(int number) const { return m_images.at(number); }

void Form1::load() {
    image(kBlankSource)->hide();
    for (int number = kSproutSources + 1; number <= kCarrotSources + kCarrots; ++number)
        image(number)->hide();
    for (int k = 1; k <= kCells; ++k)
        caselleBis[k] = image(k);
    for (int k = 1; k <= kCells; ++k)
        segni[k]->hide();
    for (int k = 1; k <= kCells; ++k) {
        caselle[k] = image(k);
        caselle[k]->setEnabled(false);
    }
    for (int k = 1; k <= kCells; ++k)
        risposte[k]->hide();
}

// -- Handlers: ask the match, then show what it did ---------------------------

void Form1::carote() {
    const bool byKeys = Command1->hasFocus() && tk::keyboardInUse();
    showOutcome(m_match.deal(m_surroundings.random));
    // The keys go on where the match starts: the red box, whose player
    // begins. "carote" has just gone grey under them.
    if (byKeys) Picture37->setFocus(Qt::OtherFocusReason);
}

void Form1::esci() {
    if (m_surroundings.endProgram) m_surroundings.endProgram();
}

void Form1::indietro() {
    if (m_surroundings.backToTitle) m_surroundings.backToTitle();
}

void Form1::redBoxClicked() {
    const bool byKeys = Picture37->hasFocus();
    showOutcome(m_match.startTurn(1));
    turnTaken(byKeys);
}

void Form1::blueBoxClicked() {
    const bool byKeys = Picture38->hasFocus();
    showOutcome(m_match.startTurn(2));
    turnTaken(byKeys);
}

void Form1::cellClicked(int k) {
    const bool byKeys = m_board->hasFocus();
    const Outcome pick = m_match.pick(k);
    showOutcome(pick);
    // The pick is over: at the keys, the next step is a player's box.
    if (pick.event == Outcome::Event::NoCarrot && byKeys) handToThePlayers();
    speakCell(k);
}

// One pick a turn: any button's release locks the board.
void Form1::cellReleased() {
    for (int k = 1; k <= kCells; ++k)
        caselle[k]->setEnabled(false);
}

void Form1::answerKeyPressed(int box, int &code) {
    if (!Match::reachesABox(code)) code = 0;
    if (m_match.emptiesBeforeTheKey(box, risposte[box]->text())) risposte[box]->setText(QString());
}

void Form1::answerKeyReleased(int box) {
    if (m_match.emptiesAfterTheKey(box, risposte[box]->text())) risposte[box]->setText(QString());
    if (const int c = m_match.judgedCell()) showOutcome(m_match.judge(risposte[c]->text()));
}

// -- Showing what happened ---------------------------------------------------

void Form1::showOutcome(const Outcome &outcome) {
    playTune(outcome.tune);
    switch (outcome.event) {
    case Outcome::Event::Nothing:
        return;
    case Outcome::Event::Dealt:
        return showDeal();
    case Outcome::Event::TurnStarted:
        return showTurn(outcome);
    case Outcome::Event::Revealed:
        return showReveal(outcome.cell);
    case Outcome::Event::NoCarrot:
        tk::announce(this, ui::noCarrotText(outcome.cell));
        return;
    case Outcome::Event::Right:
    case Outcome::Event::Wrong:
        return showJudgement(outcome);
    }
}

void Form1::showDeal() {
    const tk::PicturePtr blank = image(kBlankSource)->picture();
    for (int k = 1; k <= kCells; ++k)
        caselle[k]->setPicture(blank);
    for (int k = 1; k <= kCells; ++k)
        segni[k]->hide();
    Command1->setEnabled(false);
    Picture40->clear();
    Picture37->clear();
    Picture38->clear();
    Picture37->setEnabled(true);
    for (int k = 1; k <= kCells; ++k) {
        risposte[k]->hide();
        risposte[k]->setText(QString());
        risposte[k]->setEnabled(true);
    }
    const Match &m = m_match;
    for (int c = 1; c <= kColumns; ++c)
        headers[c]->setCaption(numberText(m.colonne[c]));
    for (int r = 1; r <= kRows; ++r)
        headers[kColumns + r]->setCaption(numberText(m.righe[r]));
    for (int j = 1; j <= kCarrots; ++j)
        germogli[static_cast<int>(m.posizioni[j])] = image(kSproutSources + j);
    for (int j = 1; j <= kCarrots; ++j)
        figureCarota[static_cast<int>(m.posizioniCopia[j])] = image(kCarrotSources + j);
    for (int k = 1; k <= kCells; ++k) // what a box asks for, told without seeing the headers
        risposte[k]->setAccessibleName(
            ui::answerBoxName(int(m.righe[rowOf(k)]), int(m.colonne[columnOf(k)])));
    speakBoard();
}

// Said before the cells open: each cell that opens is news to a screen
// reader, and Orca, finding some fifty of them waiting, drops the
// announcements among them.
void Form1::showTurn(const Outcome &turn) {
    tk::announce(this, turn.matchOver ? ui::matchOverText() : ui::turnText(turn.player));
    tk::Box *own = boxOf(turn.player);
    tk::Box *other = boxOf(3 - turn.player);
    if (turn.matchOver)
        endMatch(own, other);
    for (const QString &line : turn.printedBeforeCellsOpen)
        own->print(line);
    openUnansweredCells();
    other->clear();
    for (const QString &line : turn.printedAfterOtherClears)
        own->print(line);
    if (turn.otherBoxOpens)
        other->setEnabled(true);
    own->setEnabled(false);
}

void Form1::showReveal(int k) {
    // The very picture of the sprout source, not a copy: every sprout on the
    // board is the same picture as its source.
    caselle[k]->setPicture(germogli[k]->picture());
    risposte[k]->show();
    risposte[k]->setTabStop(true);
    focusKeeper().queueTabInto(risposte[k]);
    const Match &m = m_match;
    tk::announce(this, ui::revealText(k, int(m.righe[rowOf(k)]), int(m.colonne[columnOf(k)])));
}

void Form1::showJudgement(const Outcome &judgement) {
    const int c = judgement.cell;
    const bool right = judgement.event == Outcome::Event::Right;
    if (right) {
        caselleBis[c]->setPicture(figureCarota[c]->picture());
        if (judgement.player == 1)
            segni[c]->setFillColor(tk::bgr(ui::kRedPlayer));
        if (judgement.player == 2)
            segni[c]->setFillColor(tk::bgr(ui::kBluePlayer));
        segni[c]->setAccessibleName(ui::markerName(judgement.player));
        segni[c]->show();
    }
    risposte[c]->setEnabled(false); // the answer stays in it, right or wrong
    caselleBis[c]->setEnabled(false);
    speakCell(c);
    const Match &m = m_match;
    tk::announce(this, right ? ui::rightText(int(m.righe[rowOf(c)]), int(m.colonne[columnOf(c)]),
                                             judgement.player)
                             : ui::wrongText());
}

// One tune at a time: the others stop and close, in this order, before the
// next one opens and plays.
void Form1::playTune(Tune tune) {
    struct Switch {
        Tune tune;
        music::Player *Form1::*silenced[3];
        music::Player *Form1::*next;
    };
    static constexpr Switch kSwitches[] = {
        {Tune::RedTurn, {&Form1::MMControl1, &Form1::MMControl2, &Form1::MMControl4},
         &Form1::MMControl3},
        {Tune::BlueTurn, {&Form1::MMControl1, &Form1::MMControl2, &Form1::MMControl3},
         &Form1::MMControl4},
        {Tune::Right, {&Form1::MMControl3, &Form1::MMControl4, &Form1::MMControl1},
         &Form1::MMControl2},
        {Tune::Wrong, {&Form1::MMControl3, &Form1::MMControl4, &Form1::MMControl2},
         &Form1::MMControl1},
    };
    for (const Switch &s : kSwitches) {
        if (s.tune != tune) continue;
        for (music::Player *Form1::*player : s.silenced) {
            (this->*player)->stop();
            (this->*player)->close();
        }
        (this->*s.next)->open();
        (this->*s.next)->play();
    }
}

tk::Box *Form1::boxOf(int player) const { return player == 1 ? Picture37 : Picture38; }

void Form1::turnTaken(bool byKeys) {
    // A child at the keys goes on where the turn goes on: the board, or
    // "carote" once the match is over. Left on the other player's box, a
    // second Space would pass the turn.
    if (!byKeys) return;
    if (m_match.isOver())
        Command1->setFocus(Qt::OtherFocusReason);
    else
        m_board->takeFocus();
}

void Form1::endMatch(tk::Box *first, tk::Box *second) {
    Picture40->print(kEndMessage);
    first->setEnabled(false);
    second->setEnabled(false);
    Command1->setEnabled(true);
}

void Form1::openUnansweredCells() {
    for (int i = 1; i <= kCells; ++i)
        if (risposte[i]->text().isEmpty())
            caselle[i]->setEnabled(true);
}

void Form1::handToThePlayers() {
    for (tk::Box *box : {Picture37, Picture38}) {
        if (box->isEnabled()) {
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (Command1->isEnabled()) Command1->setFocus(Qt::OtherFocusReason);
}

// -- Screen reader ----------------------------------------------------------

void Form1::speakCell(int c) {
    // What the cell shows, told from the same state the judgement reads.
    const Match &m = m_match;
    ui::CellLook look = ui::CellLook::Covered;
    if (m.shows[c] == CellShows::Carrot)
        look = m.markerOf[c] == 2 ? ui::CellLook::FoundByPlayer2 : ui::CellLook::FoundByPlayer1;
    else if (m.shows[c] == CellShows::Sprout)
        look = m.answerOpen[c] ? ui::CellLook::Sprout : ui::CellLook::Wrong;
    else if (m.pickedBare[c])
        look = ui::CellLook::Empty;
    caselle[c]->setAccessibleDescription(ui::cellLookText(look));
    m_board->refreshSpeech();
}

void Form1::speakBoard() {
    for (int number = 1; number <= kColumns + kRows; ++number)
        headers[number]->setAccessibleName(ui::headerName(number, headers[number]->caption()));
    for (int k = 1; k <= kCells; ++k)
        speakCell(k);
}

void Form1::closePlayers() {
    // Destroying a player silences it; it must not outlive the screen by even
    // one event, or two tunes could sound at once.
    for (music::Player **player : {&MMControl1, &MMControl2, &MMControl3, &MMControl4}) {
        delete *player;
        *player = nullptr;
    }
}

} // namespace game
