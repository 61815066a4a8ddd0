/*
 * Box keeps every printed line in a list, paints the whole list afresh on each repaint over a
 * sunken bevel, and rewrites the accessible description from that list whenever it changes, so a
 * screen reader hears what is drawn.
 */
#include "toolkit/box.h"

#include "toolkit/focusmark.h"
#include "toolkit/units.h"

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
    // Clearing an empty box returns early, with no repaint and no new description.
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
    const double zoom = zoomOf(this);
    const int edge = lineWidth(zoom);
    const QRect r = rect();
    // Top and left edges are darker, bottom and right lighter, each lineWidth(zoom) thick; the
    // light edges start one edge in, so the corners stay dark.
    p.fillRect(QRect(r.left(), r.top(), r.width(), edge), m_back.darker(170));
    p.fillRect(QRect(r.left(), r.top(), edge, r.height()), m_back.darker(170));
    p.fillRect(QRect(r.left() + edge, r.bottom() - edge + 1, r.width() - edge, edge),
               m_back.lighter(140));
    p.fillRect(QRect(r.right() - edge + 1, r.top() + edge, edge, r.height() - edge),
               m_back.lighter(140));

    p.setFont(font());
    p.setPen(m_text);
    const QFontMetrics fm(font());
    const int border = scaled(kBorder, zoom);
    // Each line's baseline sits one ascent below y, and y then advances a full font height.
    int y = border;
    for (const QString &line : m_lines) {
        p.drawText(QPoint(border, y + fm.ascent()), line);
        y += fm.height();
    }
    // Drawn last, so the mark lies over the text and the bevel.
    if (showsFocus(*this)) drawFocusMark(p, rect(), zoom);
}

} // namespace tk
