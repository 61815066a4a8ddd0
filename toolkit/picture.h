#pragma once

#include <QPixmap>
#include <QSize>

#include <memory>

namespace tk {

// One loaded picture. Controls that show "the same picture" share one
// instance by holding the same pointer, and the game tells pictures apart by
// that identity, never by their pixels: six sprouts may look alike and still
// be six different pictures.
class Picture {
public:
    explicit Picture(QPixmap pixmap) : m_pixmap(std::move(pixmap)) {}

    const QPixmap &pixmap() const { return m_pixmap; }
    // Size in logical pixels; the pixmap itself may be finer on high-DPI screens.
    QSize size() const { return m_pixmap.deviceIndependentSize().toSize(); }

private:
    QPixmap m_pixmap;
};

using PicturePtr = std::shared_ptr<const Picture>;

} // namespace tk
