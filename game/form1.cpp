#include "game/form1.h"

#include "game/deal.h"
#include "music/player.h"
#include "toolkit/accessible.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/gridcursor.h"
#include "toolkit/image.h"
#include "toolkit/keyboard.h"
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
const QString kPlayer1 = QStringLiteral("GIOCATORE 1");
const QString kPlayer2 = QStringLiteral("GIOCATORE 2");

constexpr int kBackspace = 8;

int cellNumber(float value) { return static_cast<int>(value); }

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

void Form1::carote() {
    const bool byKeys = Command1->hasFocus() && tk::HeldKeys::ofApplication().keyboardInUse();
    const tk::PicturePtr blank = image(kBlankSource)->picture();
    for (int k = 1; k <= kCells; ++k)
        caselle[k]->setPicture(blank);
    for (int k = 1; k <= kCells; ++k)
        segni[k]->hide();
    Command1->setEnabled(false);
    Picture40->clear();
    conteggio = 0;
    Picture37->clear();
    Picture38->clear();
    Picture37->setEnabled(true);
    for (int k = 1; k <= kCells; ++k) {
        risposte[k]->hide();
        risposte[k]->setText(QString());
        risposte[k]->setEnabled(true);
    }

    tk::Random &random = m_surroundings.random;
    m_attempts.columns = drawDistinct(random, colonne.data(), kColumns, kAddends);
    for (int c = 1; c <= kColumns; ++c)
        headers[c]->setCaption(numberText(colonne[c]));
    m_attempts.rows = drawDistinct(random, righe.data(), kRows, kAddends);
    for (int r = 1; r <= kRows; ++r)
        headers[kColumns + r]->setCaption(numberText(righe[r]));
    m_attempts.carrots = drawDistinct(random, posizioni.data(), kCarrots, kCarrotCells);
    posizioniCopia = posizioni;

    for (int j = 1; j <= kCarrots; ++j)
        germogli[static_cast<int>(posizioni[j])] = image(kSproutSources + j);
    for (int j = 1; j <= kCarrots; ++j)
        figureCarota[static_cast<int>(posizioniCopia[j])] = image(kCarrotSources + j);
    workOutSums(colonne, righe, somme, cifre);
    m_pickedBare.fill(false);
    for (int k = 1; k <= kCells; ++k) // what a box asks for, told without seeing the headers
        risposte[k]->setAccessibleName(
            ui::answerBoxName(int(righe[rowOf(k)]), int(colonne[columnOf(k)])));
    speakBoard();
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

// -- Turns ------------------------------------------------------------------

void Form1::redBoxClicked() {
    const bool byKeys = Picture37->hasFocus();
    switchMusic({MMControl1, MMControl2, MMControl4}, MMControl3);
    giocatore = 1;
    announceTurn();
    if (conteggio == kEndOfMatch)
        endMatch(Picture37, Picture38);
    if (conteggio < kEndOfMatch)
        Picture37->print(kPlayer1);
    if (conteggio == kEndOfMatch)
        Picture37->print(QString());
    openUnansweredCells();
    Picture38->clear();
    if (conteggio < kEndOfMatch)
        Picture38->setEnabled(true);
    Picture37->setEnabled(false);
    turnTaken(byKeys);
}

void Form1::blueBoxClicked() {
    const bool byKeys = Picture38->hasFocus();
    switchMusic({MMControl1, MMControl2, MMControl3}, MMControl4);
    giocatore = 2;
    announceTurn();
    if (conteggio == kEndOfMatch)
        endMatch(Picture38, Picture37);
    if (conteggio == kEndOfMatch)
        Picture38->print(QString());
    openUnansweredCells();
    Picture37->clear();
    Picture38->print(kPlayer2); // also at the end of a match, under an empty line
    if (conteggio < kEndOfMatch)
        Picture37->setEnabled(true);
    Picture38->setEnabled(false);
    turnTaken(byKeys);
}

// Said before the cells open: each cell that opens is news to a screen
// reader, and Orca, finding some fifty of them waiting, drops the
// announcements among them.
void Form1::announceTurn() {
    tk::announce(this, conteggio == kEndOfMatch ? ui::matchOverText()
                                                : ui::turnText(int(giocatore)));
}

void Form1::turnTaken(bool byKeys) {
    // A child at the keys goes on where the turn goes on: the board, or
    // "carote" once the match is over. Left on the other player's box, a
    // second Space would pass the turn.
    if (!byKeys) return;
    if (conteggio == kEndOfMatch)
        Command1->setFocus(Qt::OtherFocusReason);
    else
        m_board->takeFocus();
}

void Form1::switchMusic(std::initializer_list<music::Player *> silenced, music::Player *next) {
    for (music::Player *player : silenced) {
        player->stop();
        player->close();
    }
    next->open();
    next->play();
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

// -- Reveal -----------------------------------------------------------------

void Form1::cellClicked(int k) {
    const bool byKeys = m_board->hasFocus();
    n = static_cast<float>(k);
    bool carrot = false;
    for (int j = 1; j <= kCarrots; ++j) {
        if (cellNumber(posizioni[j]) != k)
            continue;
        // The very picture of the sprout source, not a copy: the judgement
        // recognises the carrot by it.
        caselle[k]->setPicture(germogli[k]->picture());
        conteggio += 1;
        risposte[k]->show();
        risposte[k]->setTabStop(true);
        focusKeeper().queueTabInto(risposte[k]);
        carrot = true;
    }
    const int row = int(righe[rowOf(k)]), column = int(colonne[columnOf(k)]);
    if (carrot) {
        tk::announce(this, ui::revealText(k, row, column));
    } else {
        m_pickedBare[k] = true;
        tk::announce(this, ui::noCarrotText(k));
        // The pick is over: at the keys, the next step is a player's box.
        if (byKeys) handToThePlayers();
    }
    speakCell(k);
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

void Form1::cellReleased() {
    for (int k = 1; k <= kCells; ++k)
        caselle[k]->setEnabled(false);
}

// -- Answers ----------------------------------------------------------------

void Form1::answerKeyPressed(int box, int &code) {
    const bool digit = code >= '0' && code <= '9';
    if (!digit && code != kBackspace)
        code = 0;
    if (risposte[box]->text().size() + 1 > cifre[box])
        risposte[box]->setText(QString());
}

void Form1::answerKeyReleased(int box) {
    if (risposte[box]->text().size() > cifre[box])
        risposte[box]->setText(QString());
    judge(cellNumber(n));
}

void Form1::judge(int c) {
    if (c < 1 || c > kCells)
        return;
    for (int i = 1; i <= kCarrots; ++i) {
        const tk::Image *sprout = germogli[cellNumber(posizioni[i])];
        if (!sprout || caselleBis[c]->picture() != sprout->picture())
            continue;
        const QString answer = risposte[c]->text();
        if (answer == numberText(somme[c]))
            rightAnswer(c, i);
        else if (answer.size() == cifre[c])
            wrongAnswer(c);
        return; // one carrot's sprout at most: they are distinct pictures
    }
}

void Form1::rightAnswer(int c, int carrot) {
    caselleBis[c]->setPicture(figureCarota[cellNumber(posizioniCopia[carrot])]->picture());
    switchMusic({MMControl3, MMControl4, MMControl1}, MMControl2);
    if (giocatore == 1)
        segni[c]->setFillColor(tk::bgr(ui::kRedPlayer));
    if (giocatore == 2)
        segni[c]->setFillColor(tk::bgr(ui::kBluePlayer));
    segni[c]->setAccessibleName(ui::markerName(int(giocatore)));
    segni[c]->show();
    risposte[c]->setEnabled(false); // the right sum stays in it
    caselleBis[c]->setEnabled(false);
    speakCell(c);
    tk::announce(this, ui::rightText(int(righe[rowOf(c)]), int(colonne[columnOf(c)]),
                                     int(giocatore)));
}

void Form1::wrongAnswer(int c) {
    switchMusic({MMControl3, MMControl4, MMControl2}, MMControl1);
    risposte[c]->setEnabled(false); // the wrong answer stays, the sprout too
    caselleBis[c]->setEnabled(false);
    speakCell(c);
    tk::announce(this, ui::wrongText());
}

// -- Screen reader ----------------------------------------------------------

void Form1::speakCell(int c) {
    // What the cell shows, told by the same pictures the judgement compares.
    const tk::PicturePtr &shown = caselle[c]->picture();
    ui::CellLook look = ui::CellLook::Covered;
    if (shown && figureCarota[c] && shown == figureCarota[c]->picture())
        look = segni[c]->fillColor() == tk::bgr(ui::kBluePlayer) ? ui::CellLook::FoundByPlayer2
                                                                 : ui::CellLook::FoundByPlayer1;
    else if (shown && germogli[c] && shown == germogli[c]->picture())
        look = risposte[c]->isEnabled() ? ui::CellLook::Sprout : ui::CellLook::Wrong;
    else if (m_pickedBare[c])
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
