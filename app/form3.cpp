#include "app/form3.h"

#include "app/screens.h"
#include "game/form1.h"
#include "toolkit/image.h"
#include "toolkit/pushbutton.h"
#include "ui/layout.h"

namespace app {

Form3::Form3(Screens &screens) : m_screens(screens) {
    ui::build(*this, ui::form3Layout());

    Command2 = control<tk::PushButton>(QStringLiteral("Command2"));
    Image7 = control<tk::Image>(QStringLiteral("Image7"));

    Command2->onClick = [this] { gioca(); };
    Image7->onClick = [this] { m_screens.endProgram(); };
}

Form3::~Form3() = default;

void Form3::gioca() {
    m_screens.form1()->showScreen();
    unload();
}

} // namespace app
