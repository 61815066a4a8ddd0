#pragma once

#include "ui/assets/catalogue.h"

#include <QCursor>

#include <array>

namespace assets {

// The screens' cursors, each drawn once per look and size. The play screen
// sets a cursor on some fifty controls each time it is built or zoomed;
// drawing the SVG once per size, not per control, takes most of that work
// out of the screen switch, and one cursor shared by every control that
// shows it makes the window system make one pointer of it, not one per
// control. A cursor holds a pixmap, so these must go before the application
// object does: the program's pictures service holds them.
class Cursors {
public:
    // A cursor of the screens as designed, drawn at a zoom factor of them.
    QCursor cursor(CursorId id, double zoom = 1.0);

private:
    struct Made {
        QCursor cursor;
        qreal ratio = 0;
        double zoom = 0;
    };
    std::array<Made, kCursorCount> m_made;
};

} // namespace assets
