#include "toolkit/shape.h"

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
    p.setPen(QPen(m_border, 1));
    p.setBrush(m_fill);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace tk
