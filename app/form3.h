#pragma once

#include "app/screenflow.h"
#include "toolkit/form.h"

#include <functional>

namespace tk {
class Image;
class PushButton;
} // namespace tk

namespace assets {
class Pictures;
}

namespace app {

// The instructions: the rules as text, a way into the game and a way out.
// There is no way back to the title screen from here.
class Form3 : public tk::Form {
public:
    // What was pressed goes to `pressed`, which decides where it leads.
    Form3(assets::Pictures &pictures, std::function<void(Press)> pressed);
    ~Form3() override;

    tk::PushButton *Command2 = nullptr; // "TANABRILLA": to the game
    tk::Image *Image7 = nullptr;        // "TORNA A CASA"

private:
    std::function<void(Press)> m_pressed;
};

} // namespace app
