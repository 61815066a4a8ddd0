#include "toolkit/pushbutton.h"

#include <QPainter>
#include "toolkit/focusmark.h"
#include "toolkit/keyboard.h"

#include <QKeyEvent>

namespace tk {

namespace {

// The fixed colours of the classic bevel, whatever the face's colour.
const QColor kHighlight(255, 255, 255);
const QColor kDarkShadow(0, 0, 0);
const QColor kShadow(128, 128, 128);

void drawEdge(QPainter &p, QRect r, const QColor &topLeft, const QColor &bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

PushButton::PushButton(QWidget *parent) : Control<QPushButton>(parent) {
    m_clickOnRelease = false;
    m_keysClick = false;
    setAutoDefault(false);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A screen reader presses the button through Qt's own interface, past
    // every input filter of a screen that takes no input.
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        if (onClick && screenTakesInput(this))
            onClick();
    });
}

void PushButton::setFaceColor(const QColor &color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Button, color);
    pal.setColor(QPalette::Disabled, QPalette::Button, color);
    setPalette(pal);
}

QColor PushButton::faceColor() const { return palette().color(QPalette::Button); }

void PushButton::setCaptionColor(const QColor &color) {
    m_caption = color;
    update();
}

void PushButton::setTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

void PushButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, faceColor());
    const bool pressed = isDown();
    if (pressed) {
        // Pushed in: a dark frame with the shadow inside it, no light.
        p.setPen(kDarkShadow);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(kShadow);
        p.drawRect(r.adjusted(1, 1, -2, -2));
    } else {
        drawEdge(p, r, kHighlight, kDarkShadow);
        drawEdge(p, r.adjusted(1, 1, -1, -1), faceColor(), kShadow);
    }

    // The caption moves with the face when it is pushed in.
    const QRect face = r.adjusted(2, 2, -2, -2).translated(pressed ? QPoint(1, 1) : QPoint());
    p.setFont(font());
    if (isEnabled()) {
        p.setPen(m_caption);
        p.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    } else {
        // Greyed the classic way: etched into the face.
        p.setPen(kHighlight);
        p.drawText(face.translated(1, 1), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        p.setPen(kShadow);
        p.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }

    // The toolkit's mark, not the classic dotted line: one pixel of dots is
    // lost on a whiteboard and hard to see on the orange face at any size.
    if (showsFocus(*this))
        drawFocusMark(p, r.adjusted(2, 2, -2, -2).translated(pressed ? QPoint(1, 1) : QPoint()),
                      zoomOf(this));
}

// Space clicks a focused button as Qt has it, on the release; Enter clicks it
// at once, as it would the default button of a dialog.
void PushButton::keyPressEvent(QKeyEvent *e) {
    if (isActivationKey(*e)) {
        e->accept();
        const bool repeated = isRepeat(*e);
        if (e->key() != Qt::Key_Space) {
            if (!repeated) click();
            return;
        }
        // A held Space presses the button once; Qt's own repeat mark is
        // missing on a busy X server, and each of its releases would click.
        if (!repeated) Control<QPushButton>::keyPressEvent(e);
        return;
    }
    Control<QPushButton>::keyPressEvent(e);
}

void PushButton::keyReleaseEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Space && isRepeat(*e)) {
        e->accept();
        return;
    }
    Control<QPushButton>::keyReleaseEvent(e);
}

} // namespace tk
