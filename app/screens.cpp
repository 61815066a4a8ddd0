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
                               .backToTitle = [this] { indietro(); },
                               .endProgram = [this] { endProgram(); },
                               .pictures = m_pictures});
    m_form1->setStage(&m_stage, false);
    routeFrameClose(*m_form1);
    return m_form1;
}

Form2 *Screens::form2() {
    if (auto *loaded = loadedOrNull(m_form2)) return loaded;
    m_form2 = new Form2(*this);
    m_form2->setStage(&m_stage, false);
    routeFrameClose(*m_form2);
    return m_form2;
}

Form3 *Screens::form3() {
    if (auto *loaded = loadedOrNull(m_form3)) return loaded;
    m_form3 = new Form3(*this);
    m_form3->setStage(&m_stage, false);
    routeFrameClose(*m_form3);
    return m_form3;
}

Form4 *Screens::form4() {
    if (auto *loaded = loadedOrNull(m_form4)) return loaded;
    m_form4 = new Form4(*this);
    m_form4->setStage(&m_stage, true);
    return m_form4;
}

tk::Form *Screens::ifLoaded(Screen which) const {
    switch (which) {
    case Screen::Form1:
        return loadedOrNull(m_form1);
    case Screen::Form2:
        return loadedOrNull(m_form2);
    case Screen::Form3:
        return loadedOrNull(m_form3);
    case Screen::Form4:
        return loadedOrNull(m_form4);
    }
    return nullptr;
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

void Screens::indietro() {
    game::Form1 *play = form1();
    play->MMControl1->close();
    play->MMControl2->close();
    play->MMControl3->close();
    play->MMControl4->close();
    // The title screen is unloaded here: addressing its player loads it, and
    // its load step opens and plays the tune before this Open rewinds it.
    form2()->MMControl1->open();
    form2()->MMControl1->play();
    form2()->showScreen();
    play->unload();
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
