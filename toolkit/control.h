#pragma once

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace tk {

// Moves the keyboard focus to its form's resting place when the focused
// control is about to be disabled or hidden (see Form::setFocusRest).
void releaseFocusBeforeDisable(QWidget *control);

// The zoom of the screen a control stands on (1 outside any screen): frames,
// bevels and pictures are drawn at it.
double zoomOf(const QWidget *control);

// A frame `width` pixels wide along the inside of `r`: never outside the
// control, so touching controls' frames meet without a gap or an overlap.
inline void fillFrame(QPainter &p, const QRect &r, int width, const QColor &color) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), width), color);
    p.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), color);
    p.fillRect(QRect(r.left(), r.top(), width, r.height()), color);
    p.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), color);
}

// The mouse behaviour every control shares, whatever Qt widget it is built on:
//  - a control consumes every mouse event that reaches it, handled or not, so
//    nothing leaks through to the screen behind it;
//  - one left-button action delivers both a click and a release, click first;
//  - a release is reported for any button.
// Hidden and disabled controls get nothing: Qt does not deliver to them.
template <class Base> class Control : public Base {
public:
    using Base::Base;

    std::function<void()> onClick;
    std::function<void(Qt::MouseButton)> onMouseUp;
    std::function<void()> onMouseMove;

    // Hides QWidget::setEnabled on purpose: the game enables and disables
    // controls through their own types, and the focus must not wander off to
    // a neighbour when the focused control goes grey.
    void setEnabled(bool on) {
        if (!on)
            releaseFocusBeforeDisable(this);
        Base::setEnabled(on);
    }
    void setVisible(bool on) override {
        if (!on && this->isVisible())
            releaseFocusBeforeDisable(this);
        Base::setVisible(on);
    }

protected:
    // Push buttons click through QAbstractButton, which also serves the keyboard.
    bool m_clickOnRelease = true;

    void mousePressEvent(QMouseEvent *e) override {
        Base::mousePressEvent(e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        const bool click = m_clickOnRelease && e->button() == Qt::LeftButton &&
                           this->rect().contains(e->position().toPoint());
        const Qt::MouseButton button = e->button();
        Base::mouseReleaseEvent(e);
        e->accept();
        if (click && onClick)
            onClick();
        if (onMouseUp)
            onMouseUp(button);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override {
        // A quick second click is still a click: children click fast.
        mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override {
        Base::mouseMoveEvent(e);
        e->accept();
        if (onMouseMove)
            onMouseMove();
    }
};

} // namespace tk
