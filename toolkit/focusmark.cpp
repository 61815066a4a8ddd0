#include "toolkit/focusmark.h"

#include "toolkit/control.h"

#include <QKeyEvent>
#include <QPainter>

namespace tk {

void drawFocusMark(QPainter &p, const QRect &rect, const FocusMarkLook &look) {
    fillFrame(p, rect, 1, look.edge);
    fillFrame(p, rect.adjusted(1, 1, -1, -1), look.bandWidth, look.band);
    const int inner = 1 + look.bandWidth;
    fillFrame(p, rect.adjusted(inner, inner, -inner, -inner), 1, look.edge);
}

bool isActivationKey(const QKeyEvent &e) {
    if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    return e.key() == Qt::Key_Space || e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

} // namespace tk
