#include "toolkit/focusmark.h"

#include <QKeyEvent>
#include <QPainter>

namespace tk {

namespace {

// A frame of the given width just inside the rectangle; the inside stays as
// it was drawn.
void fillRing(QPainter &p, const QRect &r, int width, const QColor &color) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), width), color);
    p.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), color);
    p.fillRect(QRect(r.left(), r.top() + width, width, r.height() - 2 * width), color);
    p.fillRect(QRect(r.right() - width + 1, r.top() + width, width, r.height() - 2 * width), color);
}

} // namespace

void drawFocusMark(QPainter &p, const QRect &rect, const FocusMarkLook &look) {
    fillRing(p, rect, 1, look.edge);
    fillRing(p, rect.adjusted(1, 1, -1, -1), look.bandWidth, look.band);
    const int inner = 1 + look.bandWidth;
    fillRing(p, rect.adjusted(inner, inner, -inner, -inner), 1, look.edge);
}

bool isActivationKey(const QKeyEvent &e) {
    if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    return e.key() == Qt::Key_Space || e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

} // namespace tk
