#include "app/form4.h"

#include "toolkit/inputpath.h"
#include "toolkit/label.h"
#include "ui/layout.h"

#include <QKeyEvent>

namespace app {

Form4::Form4(assets::Pictures &pictures, std::function<void(Press)> pressed)
    : m_pressed(std::move(pressed)) {
    ui::build(*this, ui::form4Layout(), pictures);

    Label1 = control<tk::Label>(QStringLiteral("Label1"));
    Label2 = control<tk::Label>(QStringLiteral("Label2"));
    Label3 = control<tk::Label>(QStringLiteral("Label3"));

    Label1->onClick = [this] { m_pressed(Press::Ok); };
    // The hover frame: only "OK" puts it on, and only the background, the web
    // line and the heading take it off. The contact lines consume their moves
    // without a handler, so passing over them leaves the frame as it is.
    Label1->onMouseMove = [this] { frameOk(); };
    Label2->onMouseMove = [this] { noFrame(); };
    Label3->onMouseMove = [this] { noFrame(); };
    onMouseMove = [this] { noFrame(); };

    // Leaving through the window frame must not strand the title screen
    // disabled and silent: it is the same as "OK".
    onCloseRequest = [this] {
        m_pressed(Press::Ok);
        return true;
    };
}

Form4::~Form4() = default;

// Enter and Escape are "OK" wherever the focus is, the way out of a message
// for a child without a mouse; "OK" itself holds the focus, so that Space
// presses it too and a screen reader finds the way out.
void Form4::keyPressEvent(QKeyEvent *e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if ((enter || e->key() == Qt::Key_Escape) && !tk::isRepeat(*e)) {
        e->accept();
        m_pressed(Press::Ok);
        return;
    }
    tk::Form::keyPressEvent(e);
}

void Form4::frameOk() { Label1->setBorderStyle(1); }

void Form4::noFrame() { Label1->setBorderStyle(0); }

} // namespace app
