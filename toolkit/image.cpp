/*
 * Draws a shared picture, either at its zoomed size or stretched to the control, inset inside an
 * optional frame, with a focus mark on top when showsFocus allows it.
 */
#include "toolkit/image.h"

#include "toolkit/focusmark.h"
#include "toolkit/units.h"

#include <QPainter>

namespace tk {

Image::Image(QWidget *parent) : Control<QWidget>(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void Image::setPicture(PicturePtr picture) {
    // The same instance needs no repaint.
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

QSize Image::shownSize(QSize natural, QSize control, bool stretch, bool framed, double zoom) {
    const int inset = framed ? lineWidth(zoom) : 0;
    // Stretched, the picture fills the control less the inset on every side, so a 100×80 control
    // with an inset of 2 gives 96×76; otherwise only the zoom scales it.
    return stretch ? control.shrunkBy(QMargins(inset, inset, inset, inset)) : scaled(natural, zoom);
}

void Image::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const double zoom = zoomOf(this);
    const int inset = m_framed ? lineWidth(zoom) : 0;
    if (m_picture) {
        // Drawn from the picture's source at the size it takes on screen.
        const QSize shown = shownSize(m_picture->size(), size(), m_stretch, m_framed, zoom);
        // A control too small for its inset leaves nothing to draw.
        if (!shown.isEmpty())
            p.drawImage(QPoint(inset, inset), m_picture->imageAt(shown, devicePixelRatioF()));
    }
    if (m_framed) {
        // Cells that touch draw one line of twice the width.
        fillFrame(p, rect(), inset, Qt::black);
    }
    // The mark is drawn last, over both picture and frame.
    if (showsFocus(*this)) drawFocusMark(p, rect(), zoom);
}

} // namespace tk
