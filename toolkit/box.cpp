#include "toolkit/box.h"

#include "toolkit/focusmark.h"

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
    speakLines();
    update();
}

void Box::clear() {
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    speakLines();
    update();
}

void Box::speakLines() {
    // A screen reader hears what a player sees printed, without the blank
    // lines and leading blanks that only place it in the box.
    setAccessibleDescription(m_lines.join(QLatin1Char(' ')).simplified());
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
    if (hasFocus()) drawFocusMark(p, rect());
}

} // namespace tk
