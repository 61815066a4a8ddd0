#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Shared by the widget tests: the real widgets, headless.
namespace testsupport {

// Waits until the widget's window is the active one. Qt's own wait gives up
// on Wayland, where Qt does not claim the capability, and waits only for the
// window to be exposed: keys sent then reach no window, and the activation,
// when it comes, moves the focus in the middle of a test.
inline bool waitActive(QWidget *widget, int timeout = 5000) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return QTest::qWaitForWindowActive(widget, timeout);
    // The window system's word comes first; Qt gives the window the focus a
    // round trip later.
    return QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget->window(); },
                           timeout);
}

// Shows a window and waits until it is active, so that focus and keys work
// as they do for a player.
inline bool showActive(QWidget *window) {
    window->show();
    window->activateWindow();
    return waitActive(window);
}

// Runs the posted events of the current turn of the event loop, as happens
// between two of a player's actions.
inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline QPoint centre(const QWidget *w) { return w->rect().center(); }

} // namespace testsupport
