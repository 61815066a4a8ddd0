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

namespace {

// Longer than any keyboard's wait before it repeats, and than the gap
// between two repeats of a machine too busy to keep up with them: after
// that, the key was let go and pressed again, whatever went missing between.
constexpr quint64 kRepeatWindowMs = 1500;

bool within(quint64 earlier, quint64 later, quint64 ms) {
    return later >= earlier && later - earlier < ms;
}

} // namespace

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

HeldKeys::HeldKeys(QObject *parent) : QObject(parent) {
    // A key let go in another window sends its release there.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { m_keys.clear(); });
}

bool HeldKeys::isRepeat(const QKeyEvent &e) {
    const quint32 code = e.nativeScanCode();
    // Made up by a program, not typed: only its own mark says.
    if (code == 0) return e.isAutoRepeat();
    const quint64 at = e.timestamp();
    Key &key = m_keys[code];
    if (e.type() == QEvent::KeyPress) {
        if (key.down && key.pressedAt == at) return key.pressRepeated;
        const bool repeated = e.isAutoRepeat() ||
                              (key.down && within(key.pressedAt, at, kRepeatWindowMs)) ||
                              (!key.down && key.releasedAt == at && at != 0) ||
                              (key.releaseHeld && within(key.releasedAt, at, kRepeatWindowMs));
        key.down = true;
        key.pressedAt = at;
        key.pressRepeated = repeated;
        return repeated;
    }
    if (e.type() != QEvent::KeyRelease) return false;
    if (!key.down && key.releasedAt == at) return key.releaseHeld;
    key.down = false;
    key.releasedAt = at;
    key.releaseHeld = e.isAutoRepeat() || keyStillDown(e);
    return key.releaseHeld;
}

void HeldKeys::see(QEvent *event) {
    bool keys = m_keyboardInUse;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Not the Tab a screen queues itself after a click.
        if (event->spontaneous()) keys = true;
        [[fallthrough]];
    case QEvent::KeyRelease:
        isRepeat(*static_cast<QKeyEvent *>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        keys = false;
        break;
    default:
        return;
    }
    if (keys != m_keyboardInUse) {
        m_keyboardInUse = keys;
        // The mark comes or goes on the control that has the focus.
        if (QWidget *focused = QApplication::focusWidget()) focused->update();
    }
}

bool isActivationKey(const QKeyEvent &e) {
    if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    return e.key() == Qt::Key_Space || e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

} // namespace tk
