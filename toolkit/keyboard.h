#pragma once

#include <QHash>
#include <QObject>

class QEvent;
class QKeyEvent;
class QWindow;

namespace tk {

// The window the keys go to: the one with the keyboard focus, or else the
// active one.
QWindow *keyboardWindow();

// Whether the key of a release is still held down, as far as the window
// system can tell. X11 sends a release before every repeated press of a held
// key; Qt marks such a release as a repeat only if the repeated press is
// already queued behind it, which on a busy machine it often is not. The
// keyboard's own state, asked at the release, is right whatever the load:
// while the key is held it is down. Where the window system cannot be asked
// (or does not send such releases: Windows, macOS, Wayland) this says no and
// the release's own repeat flag decides. On X11 it costs one round trip to
// the server per key release.
bool keyStillDown(const QKeyEvent &release);

// Tells a child's press of a key from the presses a held key repeats, which
// the window system does not always mark (see keyStillDown): a repeat is a
// press that comes while the key is down, or with the very time stamp of the
// release before it, as X11 sends its repeats, or after a release made
// while the key was still down. The application's one watcher sees every
// key event on the key's path (see inputpath.h), which asks it at its turn;
// every control that acts once per press asks it too, through isRepeat().
class HeldKeys : public QObject {
public:
    explicit HeldKeys(QObject *parent);

    // A press: whether it repeats a key held down. A release: whether the key
    // is still held (the release of a repeat, not the child's). The same
    // event seen again, at the window and then at the control, gets the same
    // answer.
    bool isRepeat(const QKeyEvent &e);

    // Whether the last press was a key's rather than the mouse's: a focus
    // mark shows only then, as browsers show :focus-visible. A child who
    // clicks sees the screen as designed; one at the keys sees where they are.
    bool keyboardInUse() const { return m_keyboardInUse; }

    // Every key press and release, and every mouse press, on its way.
    void see(QEvent *event);

private:
    struct Key {
        bool down = false;
        quint64 pressedAt = 0;
        bool pressRepeated = false;
        quint64 releasedAt = 0;
        bool releaseHeld = false; // the key was still down at that release
    };
    QHash<quint32, Key> m_keys; // by the keyboard's own code for the key
    bool m_keyboardInUse = true; // a game started from the keys shows its focus
};

// Space, Enter and the keypad's Enter: the keys that click a focused control.
bool isActivationKey(const QKeyEvent &e);

} // namespace tk
