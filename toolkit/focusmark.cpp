#include "toolkit/focusmark.h"

#include "toolkit/control.h"
#include "toolkit/keyboard.h"
#include "toolkit/units.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace tk {

FocusMarkWidths focusMarkWidths(double zoom, const FocusMarkLook &look) {
    const double grown = std::max(zoom, 1.0);
    return {lineWidth(grown), scaled(look.bandWidth, grown)};
}

void drawFocusMark(QPainter &p, const QRect &rect, double zoom, const FocusMarkLook &look) {
    const FocusMarkWidths w = focusMarkWidths(zoom, look);
    fillFrame(p, rect, w.edge, look.edge);
    const int e = w.edge;
    fillFrame(p, rect.adjusted(e, e, -e, -e), w.band, look.band);
    const int inner = w.edge + w.band;
    fillFrame(p, rect.adjusted(inner, inner, -inner, -inner), w.edge, look.edge);
}

bool showsFocus(const QWidget &control) {
    return control.hasFocus() && HeldKeys::ofApplication().keyboardInUse();
}

bool isActivationKey(const QKeyEvent &e) {
    if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    return e.key() == Qt::Key_Space || e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

} // namespace tk
