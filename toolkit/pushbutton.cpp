#include "toolkit/pushbutton.h"

#include "toolkit/focusmark.h"

namespace tk {

PushButton::PushButton(QWidget *parent) : Control<QPushButton>(parent) {
    m_clickOnRelease = false;
    m_keysClick = false;
    setAutoDefault(false);
    setMouseTracking(true);
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        if (onClick)
            onClick();
    });
}

void PushButton::setFaceColor(const QColor &color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Button, color);
    pal.setColor(QPalette::Disabled, QPalette::Button, color);
    setPalette(pal);
}

void PushButton::setTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

// Space clicks a focused button as Qt has it, on the release; Enter clicks it
// at once, as it would the default button of a dialog.
void PushButton::keyPressEvent(QKeyEvent *e) {
    if (isActivationKey(*e) && e->key() != Qt::Key_Space) {
        e->accept();
        if (!e->isAutoRepeat()) click();
        return;
    }
    Control<QPushButton>::keyPressEvent(e);
}

} // namespace tk
