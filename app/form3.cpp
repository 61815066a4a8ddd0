#include "app/form3.h"

#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "ui/layout.h"
#include "ui/spoken.h"

namespace app {

Form3::Form3(assets::Pictures &pictures, std::function<void(Press)> pressed)
    : m_pressed(std::move(pressed)) {
    ui::build(*this, ui::form3Layout(), pictures);

    Command2 = control<tk::PushButton>(QStringLiteral("Command2"));
    Image7 = control<tk::Image>(QStringLiteral("Image7"));

    // The rules, read out on arrival: a child who cannot see them would
    // otherwise hear only the button. The spaced-out heading is said as a word.
    QStringList rules;
    for (int number = 2; number <= 12; ++number)
        rules << control<tk::Label>(ui::numbered("Label", number))->caption().simplified();
    setSpokenOnArrival(ui::instructionsArrivalText(rules));

    Command2->onClick = [this] { m_pressed(Press::Gioca); };
    Image7->onClick = [this] { m_pressed(Press::TornaACasa); };
}

Form3::~Form3() = default;

} // namespace app
