#pragma once

#include "toolkit/form.h"

namespace tk {
class Label;
}

namespace app {

class Screens;

// The info screen, shown over the disabled and silent title screen; its
// "OK" label is its button.
class Form4 : public tk::Form {
public:
    explicit Form4(Screens &screens);
    ~Form4() override;

    tk::Label *Label1 = nullptr; // "OK"
    tk::Label *Label2 = nullptr; // web address
    tk::Label *Label3 = nullptr; // heading

    void ok(); // back to the title screen and its tune

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void frameOk(); // a frame over "OK"
    void noFrame(); // no frame over "OK"

    Screens &m_screens;
};

} // namespace app
