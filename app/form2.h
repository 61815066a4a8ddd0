#pragma once

#include "app/screenflow.h"
#include "toolkit/form.h"

#include <functional>

namespace tk {
class Image;
class Label;
class PushButton;
} // namespace tk

namespace assets {
class Pictures;
}

namespace music {
class Player;
class Players;
} // namespace music

namespace app {

// The title screen, the program's first window, with its looping tune. It
// tells what was pressed; where that leads, and what plays then, is the
// screen flow's call.
class Form2 : public tk::Form {
public:
    struct Surroundings {
        music::Players &players; // the title tune's, which outlive the screen
        assets::Pictures &pictures;
        std::function<void(Press)> pressed;
    };
    explicit Form2(Surroundings surroundings);
    ~Form2() override;

    tk::Label *Label1 = nullptr;         // click area over the title picture
    tk::Label *Label2 = nullptr;         // notice line
    tk::Image *Image7 = nullptr;         // "TORNA A CASA"
    tk::Image *Image9 = nullptr;         // "VAI ALLE ISTRUZIONI"
    tk::PushButton *Command1 = nullptr;  // "info"
    music::Player *MMControl1 = nullptr; // the title tune

private:
    void load();

    Surroundings m_surroundings;
};

} // namespace app
