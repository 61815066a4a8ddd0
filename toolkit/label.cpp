#include "toolkit/label.h"

#include "toolkit/units.h"

#include <QPainter>

namespace tk {

Label::Label(QWidget *parent) : Control<QWidget>(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void Label::setCaption(const QString &text) {
    if (text == m_caption)
        return;
    m_caption = text;
    update();
}

void Label::setTextColor(const QColor &color) {
    m_textColor = color;
    update();
}

void Label::setBorderStyle(int style) {
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    update();
}

void Label::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_textColor);
    p.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_caption);
    if (m_borderStyle == 1) {
        const int w = lineWidth(zoomOf(this));
        const QRect r = rect();
        p.fillRect(QRect(r.left(), r.top(), r.width(), w), Qt::black);
        p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), Qt::black);
        p.fillRect(QRect(r.left(), r.top(), w, r.height()), Qt::black);
        p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), Qt::black);
    }
}

} // namespace tk
