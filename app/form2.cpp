#include "app/form2.h"

#include "app/form3.h"
#include "app/form4.h"
#include "app/screens.h"
#include "game/form1.h"
#include "music/player.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "ui/layout.h"
#include "ui/spoken.h"

namespace app {

Form2::Form2(Screens &screens) : m_screens(screens) {
    ui::build(*this, ui::form2Layout(), screens.pictures());

    Label1 = control<tk::Label>(QStringLiteral("Label1"));
    Label2 = control<tk::Label>(QStringLiteral("Label2"));
    Image7 = control<tk::Image>(QStringLiteral("Image7"));
    Image9 = control<tk::Image>(QStringLiteral("Image9"));
    Command1 = control<tk::PushButton>(QStringLiteral("Command1"));

    MMControl1 = new music::Player(QStringLiteral("corvello20.mid"), m_screens.players(), this);
    music::keepLooping(*MMControl1);

    setSpokenOnArrival(ui::titleArrivalText());

    Label1->onClick = [this] { avanti(); };
    Label2->onClick = [this] { avanti(); };
    Image9->onClick = [this] { istruzioni(); };
    Command1->onClick = [this] { info(); };
    Image7->onClick = [this] { m_screens.endProgram(); };
    // The tune must fall silent with the window, not when Qt gets round to
    // deleting it.
    onUnload = [this] {
        delete MMControl1;
        MMControl1 = nullptr;
    };

    load();
}

Form2::~Form2() = default;

void Form2::load() {
    MMControl1->open();
    MMControl1->play();
}

void Form2::avanti() {
    // Stopped, not closed: unloading the screen releases the player anyway.
    MMControl1->stop();
    m_screens.form1()->showScreen();
    unload();
}

void Form2::istruzioni() {
    MMControl1->close();
    m_screens.form3()->showScreen();
    unload();
}

void Form2::info() {
    setInputEnabled(false);
    MMControl1->close();
    m_screens.form4()->showScreenOver(*this);
}

} // namespace app
