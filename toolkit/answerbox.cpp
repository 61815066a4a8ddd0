#include "toolkit/answerbox.h"

#include "toolkit/focusmark.h"
#include "toolkit/keyboard.h"
#include "toolkit/units.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QProxyStyle>

#include <algorithm>

namespace tk {

int characterCode(const QKeyEvent &e) {
    if (e.key() == Qt::Key_Backspace)
        return 8;
    // X11 gives Delete the text 0x7f, but Delete edits: it types nothing.
    if (e.key() == Qt::Key_Delete) return 0;
    const QString text = e.text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

namespace {

bool isPaste(const QKeyEvent &e) {
    return e.matches(QKeySequence::Paste) ||
           (e.key() == Qt::Key_Insert && (e.modifiers() & Qt::ShiftModifier));
}

// The caret as wide as the screen's lines: one pixel is lost on a
// whiteboard's zoomed screen. Qt asks its width at every paint.
class ZoomedCaret : public QProxyStyle {
public:
    explicit ZoomedCaret(const QWidget &box) : m_box(box) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override {
        if (metric == PM_TextCursorWidth) return lineWidth(std::max(zoomOf(&m_box), 1.0));
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    const QWidget &m_box;
};

} // namespace

AnswerBox::AnswerBox(QWidget *parent) : Control<QLineEdit>(parent) {
    auto *caret = new ZoomedCaret(*this);
    caret->setParent(this);
    setStyle(caret);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void AnswerBox::setTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

void AnswerBox::keyPressEvent(QKeyEvent *e) {
    const int original = characterCode(*e);
    if (original == 0) {
        // Editing keys (arrows, Home, End, Delete) work as usual; no key
        // without a character may bring text in.
        if (isPaste(*e)) {
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    int code = original;
    if (onKeyPress)
        onKeyPress(code);
    if (code == 0) {
        e->accept();
        return;
    }
    // Shortcuts that carry a character (Ctrl+V is 22 on some platforms) are
    // still not allowed to paste when an owner lets them through.
    if (isPaste(*e)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void AnswerBox::keyReleaseEvent(QKeyEvent *e) {
    QLineEdit::keyReleaseEvent(e);
    e->accept();
    // A held key counts once, at its physical release (see keyStillDown).
    if (e->isAutoRepeat() || (isKeyStillDown ? isKeyStillDown(*e) : keyStillDown(*e))) return;
    if (onKeyUp)
        onKeyUp(e->key(), e->modifiers());
}

void AnswerBox::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept(); // the X11 selection paste lives on the middle button
        return;
    }
    Control<QLineEdit>::mousePressEvent(e);
}

void AnswerBox::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        if (onMouseUp)
            onMouseUp(Qt::MiddleButton);
        return;
    }
    Control<QLineEdit>::mouseReleaseEvent(e);
}

void AnswerBox::paintEvent(QPaintEvent *e) {
    Control<QLineEdit>::paintEvent(e);
    // The toolkit's mark, as on every other control, over the thin frame
    // the style draws: it grows with the screen's zoom.
    if (showsFocus(*this)) {
        QPainter p(this);
        drawFocusMark(p, rect(), zoomOf(this));
    }
}

void AnswerBox::inputMethodEvent(QInputMethodEvent *e) { e->ignore(); }

bool AnswerBox::event(QEvent *e) {
    // QLineEdit claims paste shortcuts before they become key presses; let
    // them arrive as ordinary keys so that keyPressEvent can refuse them.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (isPaste(*ke)) {
            e->accept();
            return true;
        }
    }
    return Control<QLineEdit>::event(e);
}

} // namespace tk
