#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

class QWidget;

namespace tk {

// A frame `width` pixels wide along the inside of `r`: never outside the
// control, so touching controls' frames meet without a gap or an overlap.
inline void fillFrame(QPainter &p, const QRect &r, int width, const QColor &color) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), width), color);
    p.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), color);
    p.fillRect(QRect(r.left(), r.top(), width, r.height()), color);
    p.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), color);
}

// The keyboard focus looks the same on every control that draws it: a bright
// yellow band edged in black. The yellow stands out on the red and blue
// boxes and on the brown field; the black edges carry it on the pale status
// box, the orange and peach buttons and the sky. Whatever lies under it, one
// of the two differs from it at least 3:1, so the part of the mark that
// stands out is never thinner than the narrower of the two.
struct FocusMarkLook {
    QColor band;
    QColor edge;
    int bandWidth; // pixels of yellow between the two black edges, at zoom 1
};
inline const FocusMarkLook kFocusMark{QColor(255, 230, 0), QColor(Qt::black), 2};
// The board's highlight is the same mark, drawn wider: it marks a whole cell.
inline const FocusMarkLook kBoardHighlight{QColor(255, 230, 0), QColor(Qt::black), 4};

// The mark's widths on a screen zoomed by `zoom`: it grows with the screen
// (a whiteboard is seen from across a classroom) and never gets thinner than
// at zoom 1.
struct FocusMarkWidths {
    int edge;
    int band;
    int total() const { return 2 * edge + band; }
};
FocusMarkWidths focusMarkWidths(double zoom, const FocusMarkLook &look = kFocusMark);

// Draws the mark just inside the rectangle.
void drawFocusMark(QPainter &p, const QRect &rect, double zoom,
                   const FocusMarkLook &look = kFocusMark);

// Whether `control` shows the focus mark: it has the focus and the keys are
// in use (see HeldKeys::keyboardInUse).
bool showsFocus(const QWidget &control);

} // namespace tk
