/*
 * Draws the focus mark as three nested frames (edge, band, edge) with widths set by the zoom, and
 * says when a control shows it.
 */
#include "toolkit/focusmark.h"

#include "toolkit/inputpath.h"
#include "toolkit/units.h"

#include <QWidget>

#include <algorithm>

namespace tk {

FocusMarkWidths focusMarkWidths(double zoom, const FocusMarkLook &look) {
    // A zoom below 1, such as 0.5, is drawn as at zoom 1.
    const double grown = std::max(zoom, 1.0);
    return {lineWidth(grown), scaled(look.bandWidth, grown)};
}

void drawFocusMark(QPainter &p, const QRect &rect, double zoom, const FocusMarkLook &look) {
    const FocusMarkWidths w = focusMarkWidths(zoom, look);
    fillFrame(p, rect, w.edge, look.edge);
    const int e = w.edge;
    fillFrame(p, rect.adjusted(e, e, -e, -e), w.band, look.band);
    // Inset past the outer edge and the band, so the inner edge lies just inside the band.
    const int inner = w.edge + w.band;
    fillFrame(p, rect.adjusted(inner, inner, -inner, -inner), w.edge, look.edge);
}

bool showsFocus(const QWidget &control) {
    return control.hasFocus() && keyboardInUse();
}

} // namespace tk
