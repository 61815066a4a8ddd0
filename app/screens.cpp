#include "app/screens.h"

#include "app/form2.h"
#include "app/form3.h"
#include "app/form4.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/image.h"

namespace app {

namespace {

template <class F> F *loadedOrNull(const QPointer<F> &screen) {
    return screen && !screen->isUnloading() ? screen.data() : nullptr;
}

} // namespace

Screens::Screens(music::Players &players, assets::Pictures &pictures)
    : m_players(players), m_pictures(pictures) {}

Screens::~Screens() {
    delete m_form1.data();
    delete m_form2.data();
    delete m_form3.data();
    delete m_form4.data();
}

game::Form1 *Screens::form1() {
    if (auto *loaded = loadedOrNull(m_form1)) return loaded;
    m_form1 = new game::Form1({.random = m_random,
                               .players = m_players,
                               .backToTitle = [this] { pressed(Screen::Form1, Press::Indietro); },
                               .endProgram = [this] { pressed(Screen::Form1, Press::Esci); },
                               .pictures = m_pictures});
    m_form1->setStage(&m_stage, false);
    routeFrameClose(*m_form1);
    return m_form1;
}

Form2 *Screens::form2() {
    if (auto *loaded = loadedOrNull(m_form2)) return loaded;
    m_form2 = new Form2({.players = m_players,
                         .pictures = m_pictures,
                         .pressed = [this](Press press) { pressed(Screen::Form2, press); }});
    m_form2->setStage(&m_stage, false);
    routeFrameClose(*m_form2);
    return m_form2;
}

Form3 *Screens::form3() {
    if (auto *loaded = loadedOrNull(m_form3)) return loaded;
    m_form3 = new Form3(m_pictures, [this](Press press) { pressed(Screen::Form3, press); });
    m_form3->setStage(&m_stage, false);
    routeFrameClose(*m_form3);
    return m_form3;
}

Form4 *Screens::form4() {
    if (auto *loaded = loadedOrNull(m_form4)) return loaded;
    m_form4 = new Form4(m_pictures, [this](Press press) { pressed(Screen::Form4, press); });
    m_form4->setStage(&m_stage, true);
    return m_form4;
}

tk::Form *Screens::form(Screen which) {
    switch (which) {
    case Screen::Form1:
        return form1();
    case Screen::Form2:
        return form2();
    case Screen::Form3:
        return form3();
    case Screen::Form4:
        return form4();
    }
    return nullptr;
}

tk::Form *Screens::existing(Screen which) const {
    switch (which) {
    case Screen::Form1:
        return m_form1;
    case Screen::Form2:
        return m_form2;
    case Screen::Form3:
        return m_form3;
    case Screen::Form4:
        return m_form4;
    }
    return nullptr;
}

tk::Form *Screens::ifLoaded(Screen which) const {
    tk::Form *screen = existing(which);
    return screen && !screen->isUnloading() ? screen : nullptr;
}

bool Screens::anyLoaded() const {
    for (Screen which : {Screen::Form1, Screen::Form2, Screen::Form3, Screen::Form4})
        if (isLoaded(which)) return true;
    return false;
}

void Screens::startUp(const tk::StageStart &start) {
    m_stage.setStart(start);
    form2()->showScreen();
}

// Every move in the same order: the screen under a covering one stops taking
// input (or takes it again), the tunes that end fall silent, a covering
// screen goes, the title tune starts from its beginning, and only then is the
// next screen shown and the screen left unloaded. A screen is loaded when it
// is first addressed, which runs its load step: the title screen's, when its
// tune is started again.
void Screens::pressed(Screen from, Press press) {
    const Move *move = moveOf(from, press);
    if (!move) return;
    if (!move->front) return endProgram();
    tk::Form *leaving = existing(from);
    if (!leaving) return;
    const Screen to = *move->front;

    if (move->arrival == Arrival::Over) leaving->setInputEnabled(false);
    if (move->arrival == Arrival::Uncovers) form(to)->setInputEnabled(true);
    silence(move->silenced);
    if (move->arrival == Arrival::Uncovers) leaving->unload();
    if (move->started == Started::TitleFromItsBeginning) restartTitleTune();
    switch (move->arrival) {
    case Arrival::Replaces:
        form(to)->showScreen();
        leaving->unload();
        break;
    case Arrival::Over:
        form(to)->showScreenOver(*leaving);
        break;
    case Arrival::Uncovers:
        break;
    }
}

void Screens::silence(Silenced tunes) {
    switch (tunes) {
    case Silenced::None:
        break;
    case Silenced::TitleStopped:
        form2()->MMControl1->stop();
        break;
    case Silenced::TitleClosed:
        form2()->MMControl1->close();
        break;
    case Silenced::PlayClosed: {
        game::Form1 *play = form1();
        for (music::Player *tune :
             {play->MMControl1, play->MMControl2, play->MMControl3, play->MMControl4})
            tune->close();
        break;
    }
    }
}

// Addressing the title's player loads the title screen if it is not: its
// load step opens and plays the tune before this Open rewinds it.
void Screens::restartTitleTune() {
    form2()->MMControl1->open();
    form2()->MMControl1->play();
}

void Screens::routeFrameClose(tk::Form &form) {
    form.onCloseRequest = [this, screen = &form] {
        unloadEndingIfLast(*screen);
        return true;
    };
}

void Screens::unloadEndingIfLast(tk::Form &form) {
    form.unload();
    if (!anyLoaded()) endProgram();
}

void Screens::endProgram() {
    m_ended = true;
    tk::endProgram();
}

} // namespace app
