#include "toolkit/image.h"

#include "toolkit/focusmark.h"

#include <QPainter>

namespace tk {

Image::Image(QWidget *parent) : Control<QWidget>(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void Image::setPicture(PicturePtr picture) {
    if (picture == m_picture)
        return;
    m_picture = std::move(picture);
    update();
}

void Image::setStretch(bool on) {
    m_stretch = on;
    update();
}

void Image::setFramed(bool on) {
    m_framed = on;
    update();
}

void Image::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const int inset = m_framed ? 1 : 0;
    if (m_picture) {
        const QPixmap &pm = m_picture->pixmap();
        if (m_stretch) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(rect().adjusted(inset, inset, -inset, -inset), pm);
        } else {
            p.drawPixmap(QPoint(inset, inset), pm);
        }
    }
    if (m_framed) {
        p.setPen(QColor(Qt::black));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) drawFocusMark(p, rect());
}

} // namespace tk
