#include "toolkit/focus.h"

#include "toolkit/keyboard.h"
#include "toolkit/screenface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <memory>

namespace tk {

namespace {

// A Tab key press or release sent by a keeper, told apart from the player's.
class QueuedTab : public QKeyEvent {
public:
    QueuedTab(QEvent::Type type, const FocusKeeper *keeper)
        : QKeyEvent(type, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")), keeper(keeper) {}
    const FocusKeeper *keeper;
};

} // namespace

void focusLeaving(QWidget *control) {
    if (ScreenFace *screen = screenOf(control)) screen->focusKeeper().leaving(control);
}

bool canHoldFocus(const QWidget *control) {
    return control && control->focusPolicy() != Qt::NoFocus && control->isEnabled() &&
           control->isVisible();
}

FocusKeeper::FocusKeeper(QWidget &screen) : QObject(&screen), m_screen(screen) {}

void FocusKeeper::setTabOrder(const std::vector<QWidget *> &designed,
                              const std::vector<QWidget *> &keyboardOnly) {
    m_stops.assign(designed.begin(), designed.end());
    for (QWidget *w : keyboardOnly) {
        w->setFocusPolicy(Qt::TabFocus); // never a click: the mouse leaves the focus be
        m_stops.emplace_back(w);
    }
    for (size_t i = 1; i < m_stops.size(); ++i)
        QWidget::setTabOrder(m_stops[i - 1], m_stops[i]);
}

void FocusKeeper::focusAtOpening() {
    if (QWidget *had = m_screen.focusWidget()) {
        had->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Not yet shown, so isVisible() says no: what counts is whether the
    // control will show with its screen.
    for (QWidget *w : m_stops) {
        if (w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool FocusKeeper::toRest() {
    if (!canHoldFocus(m_rest)) return false;
    m_rest->setFocus(Qt::OtherFocusReason);
    return true;
}

void FocusKeeper::leaving(QWidget *control) {
    if (control != m_rest) toRest();
}

void FocusKeeper::tabFromBoard(const QKeyEvent &tab) {
    if (!canHoldFocus(m_rest)) return;
    m_rest->setFocus(Qt::TabFocusReason);
    QKeyEvent again(tab.type(), tab.key(), tab.modifiers(), tab.text());
    QCoreApplication::sendEvent(m_rest, &again);
}

void FocusKeeper::boardClosed(QWidget *board) {
    if (!toRest()) board->clearFocus();
}

void FocusKeeper::queueTabInto(QWidget *box) {
    QWindow *window = keyboardWindow();
    if (!window) return;
    m_tabInto = box;
    if (m_tabsQueued++ == 0) InputPath::ofApplication().passIn(this, this);
    QCoreApplication::postEvent(window, new QueuedTab(QEvent::KeyPress, this));
    QCoreApplication::postEvent(window, new QueuedTab(QEvent::KeyRelease, this));
}

bool FocusKeeper::isOnScreen(QObject *object) const {
    if (object->isWindowType()) return object == m_screen.window()->windowHandle();
    // The nearest screen among the widget and its parents is this one.
    if (!object->isWidgetType()) return false;
    for (const QWidget *w = static_cast<QWidget *>(object); w; w = w->parentWidget()) {
        if (w == &m_screen) return true;
        if (dynamic_cast<const ScreenFace *>(w)) return false;
    }
    return false;
}

bool FocusKeeper::take(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return false;
    if (auto *tab = dynamic_cast<QueuedTab *>(event)) {
        if (tab->keeper != this) return false;
        if (--m_tabsQueued == 0) InputPath::ofApplication().leave(this);
        if (canHoldFocus(m_tabInto)) m_tabInto->setFocus(Qt::TabFocusReason);
        m_tabInto = nullptr;
        return true; // its one step is taken, or a key before it took it
    }
    if (!m_tabInto || !isOnScreen(watched)) return false;
    QWidget *box = m_tabInto;
    m_tabInto = nullptr;
    if (!canHoldFocus(box)) return false;
    box->setFocus(Qt::TabFocusReason);
    // From the window, Qt hands the key to the focus, now the box; a key sent
    // straight to another control is handed on.
    if (!watched->isWidgetType() || watched == box) return false;
    const std::unique_ptr<QEvent> again(event->clone());
    QCoreApplication::sendEvent(box, again.get());
    return true;
}

} // namespace tk
