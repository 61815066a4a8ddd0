#include "toolkit/label.h"

#include "toolkit/focusmark.h"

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
        p.setPen(QColor(Qt::black));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) drawFocusMark(p, rect());
}

} // namespace tk
