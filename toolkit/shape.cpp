/*
 * Draws an unfocusable, mouse-transparent oval whose colour setters repaint at once.
 */
#include "toolkit/shape.h"

#include "toolkit/control.h"
#include "toolkit/units.h"

#include <QPainter>

namespace tk {

Shape::Shape(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Shape::setFillColor(const QColor &color) {
    m_fill = color;
    update();
}

void Shape::setBorderColor(const QColor &color) {
    m_border = color;
    update();
}

void Shape::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double pen = lineWidth(zoomOf(this));
    p.setPen(QPen(m_border, pen));
    p.setBrush(m_fill);
    // A pen strokes half inside and half outside its path: at a width of 2 the ellipse is inset by
    // 1 on each side, so the whole outline stays within rect().
    p.drawEllipse(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
}

} // namespace tk
