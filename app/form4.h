#pragma once

#include "app/screenflow.h"
#include "toolkit/form.h"

#include <functional>

namespace tk {
class Label;
}

namespace assets {
class Pictures;
}

namespace app {

// The info screen, shown over the disabled and silent title screen; its
// "OK" label is its button.
class Form4 : public tk::Form {
public:
    // What was pressed goes to `pressed`, which decides where it leads.
    Form4(assets::Pictures &pictures, std::function<void(Press)> pressed);
    ~Form4() override;

    tk::Label *Label1 = nullptr; // "OK"
    tk::Label *Label2 = nullptr; // web address
    tk::Label *Label3 = nullptr; // heading

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void frameOk(); // a frame over "OK"
    void noFrame(); // no frame over "OK"

    std::function<void(Press)> m_pressed;
};

} // namespace app
