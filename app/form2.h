#pragma once

#include "toolkit/form.h"

namespace tk {
class Image;
class Label;
class PushButton;
} // namespace tk

namespace music {
class Player;
}

namespace app {

class Screens;

// The title screen, the program's first window, with its looping tune.
class Form2 : public tk::Form {
public:
    explicit Form2(Screens &screens);
    ~Form2() override;

    tk::Label *Label1 = nullptr;         // click area over the title picture
    tk::Label *Label2 = nullptr;         // notice line
    tk::Image *Image7 = nullptr;         // "TORNA A CASA"
    tk::Image *Image9 = nullptr;         // "VAI ALLE ISTRUZIONI"
    tk::PushButton *Command1 = nullptr;  // "info"
    music::Player *MMControl1 = nullptr; // the title tune

    // -- Handlers.
    void avanti();     // title or notice clicked: to the game
    void istruzioni(); // to the instructions
    void info();       // the info screen over this one, silent and disabled

private:
    void load();

    Screens &m_screens;
};

} // namespace app
