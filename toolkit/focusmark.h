#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QKeyEvent;

namespace tk {

// The keyboard focus looks the same on every control that draws it: a bright
// yellow band edged in black. The yellow stands out on the red and blue
// boxes and on the brown field; the black edges carry it on the pale status
// box and the sky.
struct FocusMarkLook {
    QColor band;
    QColor edge;
    int bandWidth; // pixels of yellow between the two black edges
};
inline const FocusMarkLook kFocusMark{QColor(255, 230, 0), QColor(Qt::black), 2};
// The board's highlight is the same mark, drawn wider: it marks a whole cell.
inline const FocusMarkLook kBoardHighlight{QColor(255, 230, 0), QColor(Qt::black), 4};

// Draws the mark just inside the rectangle.
void drawFocusMark(QPainter &p, const QRect &rect, const FocusMarkLook &look = kFocusMark);

// Space, Enter and the keypad's Enter: the keys that click a focused control.
bool isActivationKey(const QKeyEvent &e);

} // namespace tk
