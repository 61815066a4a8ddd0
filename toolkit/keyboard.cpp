#include "toolkit/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <QtGui/qtguiglobal.h>

#if defined(TANABRILLA_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace tk {

QWindow *keyboardWindow() {
    if (QWindow *window = QGuiApplication::focusWindow()) return window;
    QWidget *active = QApplication::activeWindow();
    return active ? active->windowHandle() : nullptr;
}

// The one place that asks the window system about the keyboard.
bool keyStillDown(const QKeyEvent &release) {
#if defined(TANABRILLA_XCB) && QT_CONFIG(xcb)
    const quint32 keycode = release.nativeScanCode();
    if (keycode == 0 || keycode > 255) return false; // synthesized, not from the keyboard
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t *connection = x11->connection();
    xcb_query_keymap_reply_t *reply =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply) return false;
    const bool down = reply->keys[keycode / 8] & (1u << (keycode % 8));
    std::free(reply);
    return down;
#else
    Q_UNUSED(release);
    return false;
#endif
}

} // namespace tk
