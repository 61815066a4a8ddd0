#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QKeyEvent;
class QWidget;

namespace tk {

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

// Space, Enter and the keypad's Enter: the keys that click a focused control.
bool isActivationKey(const QKeyEvent &e);

} // namespace tk
