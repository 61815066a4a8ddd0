/*
 * Draws each cursor from its SVG once and keeps it, drawing afresh only when the pixel ratio or
 * zoom changes.
 */
#include "ui/assets/cursors.h"

#include "toolkit/units.h"
#include "ui/assets/drawing.h"

#include <QPixmap>

#include <cstddef>
#include <string>

namespace assets {

QCursor Cursors::cursor(CursorId id, double zoom) {
    Made &slot = m_made[static_cast<std::size_t>(id)];
    const qreal ratio = renderRatio();
    // A fresh slot's ratio of 0 is below any renderRatio, so the first call draws.
    if (slot.ratio != ratio || slot.zoom != zoom) {
        const CursorRow &c = row(id);
        QPixmap pm = QPixmap::fromImage(renderSvg(resourcePath(std::string(c.name) + ".svg"),
                                                  tk::scaled(kCursorSize, zoom), ratio, true));
        pm.setDevicePixelRatio(ratio);
        // The hot spot grows with the zoom: the hand's {12, 1} at zoom 2 becomes {24, 2}.
        slot.cursor = QCursor(pm, tk::scaled(c.hotSpot.x(), zoom), tk::scaled(c.hotSpot.y(), zoom));
        slot.ratio = ratio;
        slot.zoom = zoom;
    }
    return slot.cursor;
}

} // namespace assets
