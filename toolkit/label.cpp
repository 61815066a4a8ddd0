#include "toolkit/label.h"

#include "toolkit/focusmark.h"
#include "toolkit/units.h"

#include <QPainter>

namespace tk {

namespace {
constexpr int kLargestEmboldenedGlyph = 64; // pixels, as Qt caches glyphs
}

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
    // Under the text: on a label as small as "OK" the mark would cut the
    // letters.
    if (showsFocus(*this)) drawFocusMark(p, rect(), zoomOf(this));
    p.setFont(font());
    p.setPen(m_textColor);
    constexpr int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    p.drawText(rect(), flags, m_caption);
    // Bold drawn from a regular face is widened glyph by glyph as Qt caches
    // them, but glyphs of 64 pixels and more are drawn as outlines and lose
    // it: on a zoomed screen a bold heading would turn regular. There the
    // text is struck again, shifted right in steps of at most one device
    // pixel up to a 24th of its size, as the face's own emboldening does.
    const int size = font().pixelSize();
    if (font().bold() && size >= kLargestEmboldenedGlyph) {
        const qreal step = 1.0 / devicePixelRatioF();
        for (qreal shift = step; shift <= size / 24.0; shift += step)
            p.drawText(QRectF(rect()).translated(shift, 0), flags, m_caption);
    }
    if (m_borderStyle == 1) {
        fillFrame(p, rect(), lineWidth(zoomOf(this)), Qt::black);
    }
}

} // namespace tk
