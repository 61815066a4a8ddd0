#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Shared by the widget tests: the real widgets, headless.
namespace testsupport {

// Shows a window and waits until it is active, so that focus and keys work
// as they do for a player.
inline bool showActive(QWidget *window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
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
