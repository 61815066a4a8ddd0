#include "toolkit/box.h"

#include <QFontMetrics>
#include <QPainter>

namespace tk {

namespace {
constexpr int kBorder = 2; // a sunken bevel, like a slot in the board
}

Box::Box(QWidget *parent) : Control<QWidget>(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
}

void Box::setBackColor(const QColor &color) {
    m_back = color;
    update();
}

void Box::setTextColor(const QColor &color) {
    m_text = color;
    update();
}

void Box::setTabStop(bool on) { setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus); }

void Box::print(const QString &text) {
    m_lines.append(text);
    update();
}

void Box::clear() {
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    update();
}

void Box::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_back);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(m_back.darker(170));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(m_back.lighter(140));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    p.setFont(font());
    p.setPen(m_text);
    const QFontMetrics fm(font());
    int y = kBorder;
    for (const QString &line : m_lines) {
        p.drawText(QPoint(kBorder, y + fm.ascent()), line);
        y += fm.height();
    }
}

} // namespace tk
