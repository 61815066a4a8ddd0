#include "toolkit/pushbutton.h"

namespace tk {

PushButton::PushButton(QWidget *parent) : Control<QPushButton>(parent) {
    m_clickOnRelease = false;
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

} // namespace tk
