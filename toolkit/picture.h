#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <memory>

namespace tk {

// One loaded picture. Controls that show "the same picture" share one
// instance by holding the same pointer, and the game tells pictures apart by
// that identity, never by their pixels: six sprouts may look alike and still
// be six different pictures.
//
// A picture drawn from a vector source is rendered afresh at whatever size it
// is shown (a zoomed screen, a high-DPI display), never blown up from a small
// bitmap; its source caches the renderings by size.
class Picture {
public:
    // Device pixels of the picture at the given size in device pixels.
    using Renderer = std::function<QImage(QSize devicePixels)>;

    // A fixed bitmap, scaled when shown at another size.
    explicit Picture(QPixmap pixmap)
        : m_natural(pixmap.deviceIndependentSize().toSize()), m_pixmap(std::move(pixmap)) {}
    // A picture of the given natural size in logical pixels, drawn by render.
    // One with `pixelsOfItsOwn` (a photo, not a drawing) gains nothing from
    // being rendered larger than that size: it is stretched as it is painted.
    Picture(QSize natural, Renderer render, bool pixelsOfItsOwn = false)
        : m_natural(natural), m_render(std::move(render)), m_pixelsOfItsOwn(pixelsOfItsOwn) {}

    // The picture at its natural size on the application's display.
    const QPixmap &pixmap() const;
    // Size in logical pixels; the pixmap itself may be finer on high-DPI screens.
    QSize size() const { return m_natural; }

    // The picture at `logical` pixels on a display of this pixel ratio.
    QImage imageAt(QSize logical, qreal ratio) const;

    bool hasPixelsOfItsOwn() const { return m_pixelsOfItsOwn; }

private:
    QSize m_natural;
    Renderer m_render;
    bool m_pixelsOfItsOwn = false;
    mutable QPixmap m_pixmap;
};

using PicturePtr = std::shared_ptr<const Picture>;

} // namespace tk
