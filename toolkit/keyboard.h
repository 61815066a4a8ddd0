#pragma once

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

} // namespace tk
