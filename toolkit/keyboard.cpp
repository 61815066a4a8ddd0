#include "toolkit/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace tk {

void queueTabKey() {
    QWindow *window = QGuiApplication::focusWindow();
    if (!window) {
        if (QWidget *active = QApplication::activeWindow())
            window = active->windowHandle();
    }
    if (!window)
        return;
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab,
                                                      Qt::NoModifier, QStringLiteral("\t")));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab,
                                                      Qt::NoModifier, QStringLiteral("\t")));
}

} // namespace tk
