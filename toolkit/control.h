#pragma once

#include "toolkit/focus.h"
#include "toolkit/focusmark.h"
#include "toolkit/inputpath.h"
#include "toolkit/keyboard.h"
#include "toolkit/screenface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace tk {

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

    // What a click with the left button does: the click, then the release.
    // Space and Enter on a focused control do this too, and so does a screen
    // reader's "press", which no input filter sees: a screen that refuses
    // the mouse and the keys refuses it here.
    void clickAndRelease() {
        if (!screenTakesInput(this)) return;
        if (onClick) onClick();
        if (onMouseUp) onMouseUp(Qt::LeftButton);
    }
    bool actsOnClick() const { return onClick || onMouseUp; }

    void setVisible(bool on) override {
        if (!on && this->isVisible() && this->window()->focusWidget() == this)
            focusLeaving(this);
        Base::setVisible(on);
    }

protected:
    // Push buttons click through QAbstractButton, which also serves the keyboard.
    bool m_clickOnRelease = true;
    // Push buttons and answer boxes have keys of their own.
    bool m_keysClick = true;

    void keyPressEvent(QKeyEvent *e) override {
        if (m_keysClick && actsOnClick() && isActivationKey(*e)) {
            e->accept();
            if (!isRepeat(*e)) clickAndRelease();
            return;
        }
        Base::keyPressEvent(e);
    }
    // Controls that draw the focus mark must redraw when it comes and goes.
    void focusInEvent(QFocusEvent *e) override {
        Base::focusInEvent(e);
        this->update();
    }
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
    // Disabling the focused control, by whatever call, makes Qt pass the
    // focus to the next control in tab order before the change is reported;
    // the report lets the screen's keeper decide where it goes.
    void focusOutEvent(QFocusEvent *e) override {
        m_focusLostByDisable = !this->isEnabled();
        Base::focusOutEvent(e);
        this->update();
    }
    void changeEvent(QEvent *e) override {
        Base::changeEvent(e);
        if (e->type() == QEvent::EnabledChange && m_focusLostByDisable) {
            m_focusLostByDisable = false;
            if (!this->isEnabled()) focusLeaving(this);
        }
    }
    void mouseMoveEvent(QMouseEvent *e) override {
        Base::mouseMoveEvent(e);
        e->accept();
        if (onMouseMove)
            onMouseMove();
    }

private:
    bool m_focusLostByDisable = false;
};

} // namespace tk
