#include "toolkit/picture.h"

#include <QGuiApplication>

namespace tk {

namespace {

qreal applicationRatio() { return qGuiApp ? qMax<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0; }

// Rounded to the nearest pixel, not up, so that dividing by the ratio again
// gives back the logical size even on fractional ratios such as 1.25.
QSize devicePixels(QSize logical, qreal ratio) {
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

} // namespace

const QPixmap &Picture::pixmap() const {
    if (m_pixmap.isNull() && m_render)
        m_pixmap = QPixmap::fromImage(imageAt(m_natural, applicationRatio()));
    return m_pixmap;
}

QImage Picture::imageAt(QSize logical, qreal ratio) const {
    const QSize device = devicePixels(logical, ratio);
    QImage image;
    if (m_render)
        image = m_render(device);
    else if (!m_pixmap.isNull())
        image = m_pixmap.toImage().scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.devicePixelRatio() != ratio) image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace tk
