#pragma once

#include "toolkit/form.h"

namespace tk {
class Image;
class PushButton;
} // namespace tk

namespace app {

class Screens;

// The instructions: the rules as text, a way into the game and a way out.
// There is no way back to the title screen from here.
class Form3 : public tk::Form {
public:
    explicit Form3(Screens &screens);
    ~Form3() override;

    tk::PushButton *Command2 = nullptr; // "TANABRILLA": to the game
    tk::Image *Image7 = nullptr;        // "TORNA A CASA"

    void gioca(); // to the game

private:
    Screens &m_screens;
};

} // namespace app
