#include "game/form1.h"

#include "game/deal.h"
#include "music/player.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/random.h"
#include "toolkit/shape.h"
#include "ui/layout.h"

namespace game {

namespace {

QString named(const char *kind, int number) {
    return QString::fromLatin1(kind) + QString::number(number);
}

music::Player *makePlayer(QObject *owner, const char *tune, bool loops) {
    auto *player = new music::Player(QString::fromLatin1(tune), owner);
    if (loops)
        music::keepLooping(*player);
    return player;
}

} // namespace

Form1::Form1(QWidget *parent) : tk::Form(parent) {
    ui::build(*this, ui::form1Layout());

    Command1 = control<tk::PushButton>(QStringLiteral("Command1"));
    Command2 = control<tk::PushButton>(QStringLiteral("Command2"));
    Picture37 = control<tk::Box>(QStringLiteral("Picture37"));
    Picture38 = control<tk::Box>(QStringLiteral("Picture38"));
    Picture40 = control<tk::Box>(QStringLiteral("Picture40"));
    Image41 = image(41);
    for (int number = 1; number <= kColumns + kRows; ++number)
        headers[number] = control<tk::Label>(named("Label", number));

    MMControl1 = makePlayer(this, "entreating.mid", false);
    MMControl2 = makePlayer(this, "corvello10.mid", false);
    MMControl3 = makePlayer(this, "corvello18.mid", true);
    MMControl4 = makePlayer(this, "corvello18.mid", true);

    // When the focused control goes grey the focus waits on the status box,
    // the last stop before the answer boxes in tab order: the Tab that a
    // reveal queues then lands in the box just opened.
    setFocusRest(Picture40);

    Command1->onClick = [this] { carote(); };
    Command2->onClick = [this] { esci(); };
    onUnload = [this] { closePlayers(); };

    load();
}

Form1::~Form1() = default;

tk::Image *Form1::image(int number) const { return control<tk::Image>(named("Image", number)); }

void Form1::load() {
    image(kBlankSource)->hide();
    for (int number = kSproutSources + 1; number <= kCarrotSources + kCarrots; ++number)
        image(number)->hide();
    for (int k = 1; k <= kCells; ++k)
        caselleBis[k] = image(k);
    for (int k = 1; k <= kCells; ++k) {
        segni[k] = control<tk::Shape>(named("Shape", k));
        segni[k]->hide();
    }
    for (int k = 1; k <= kCells; ++k) {
        caselle[k] = image(k);
        caselle[k]->setEnabled(false);
    }
    for (int k = 1; k <= kCells; ++k) {
        risposte[k] = control<tk::AnswerBox>(named("Text", k));
        risposte[k]->hide();
    }
}

void Form1::carote() {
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

    tk::Random &random = tk::sharedRandom();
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
}

void Form1::esci() { tk::endProgram(); }

void Form1::closePlayers() {
    // Destroying a player silences it; it must not outlive the screen by even
    // one event, or two tunes could sound at once.
    for (music::Player **player : {&MMControl1, &MMControl2, &MMControl3, &MMControl4}) {
        delete *player;
        *player = nullptr;
    }
}

} // namespace game
