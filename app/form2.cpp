/*
 * Builds the title screen from its layout, looks up its controls by name, starts the title tune
 * looping and forwards each click as a Press to the callback. Unloading the window deletes the
 * tune's player at once, and load() opens and plays it once the player exists.
 */
#include "app/form2.h"

#include "music/player.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "ui/layout.h"
#include "ui/spoken.h"

namespace app {

Form2::Form2(Surroundings surroundings) : m_surroundings(std::move(surroundings)) {
    ui::build(*this, ui::form2Layout(), m_surroundings.pictures);

    Label1 = control<tk::Label>(QStringLiteral("Label1"));
    Label2 = control<tk::Label>(QStringLiteral("Label2"));
    Image7 = control<tk::Image>(QStringLiteral("Image7"));
    Image9 = control<tk::Image>(QStringLiteral("Image9"));
    Command1 = control<tk::PushButton>(QStringLiteral("Command1"));

    // The form is the player's parent; onUnload deletes it earlier.
    MMControl1 = new music::Player(QStringLiteral("corvello20.mid"), m_surroundings.players, this);
    music::keepLooping(*MMControl1);

    setSpokenOnArrival(ui::titleArrivalText());

    Label1->onClick = [this] { m_surroundings.pressed(Press::Avanti); };
    Label2->onClick = [this] { m_surroundings.pressed(Press::Avanti); };
    Image9->onClick = [this] { m_surroundings.pressed(Press::Istruzioni); };
    Command1->onClick = [this] { m_surroundings.pressed(Press::Info); };
    Image7->onClick = [this] { m_surroundings.pressed(Press::TornaACasa); };
    // The tune must fall silent with the window, not when Qt gets round to
    // deleting it.
    onUnload = [this] {
        delete MMControl1;
        // Nulling the pointer keeps load() and a later unload from touching a deleted player.
        MMControl1 = nullptr;
    };

    load();
}

Form2::~Form2() = default;

void Form2::load() {
    MMControl1->open();
    MMControl1->play();
}

} // namespace app
