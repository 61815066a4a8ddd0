#pragma once

#include <QAccessible>

#include <optional>

class QWidget;

namespace tk {

// What the layouts and the screens tell a screen reader about a control,
// kept on the control itself; the interfaces that read it back to Qt are
// in accessible.h.

// The control's role (see accessible.h for what else is told).
void setAccessibleRole(QWidget *control, QAccessible::Role role);
// The role set above, if one was.
std::optional<QAccessible::Role> roleSetFor(const QWidget *control);

// Leaves a control out of what a screen reader finds: a picture that only
// decorates has nothing to say, and a child who cannot see it would have
// to step past it.
void hideFromScreenReader(QWidget *control);
bool hiddenFromScreenReader(const QWidget *control);

// A screen or the stage: a screen reader finds it as a pane of the stage or
// as a window of its own, whichever it is when asked (see accessible.cpp).
// Before anything asks what the window is.
void speakAsScreen(QWidget *window);
bool spokenAsScreen(const QWidget *window);

// Says `text` to a screen reader, wherever its focus is: what happened that
// no focus move or name tells (a judgement, a turn, the end of a match).
// Where Qt has announcements (6.8 on) it sends one; before that, a
// notification of the screen's own that shows with the text, which a screen
// reader speaks when it shows.
void announce(QWidget *screen, const QString &text);

// The name of the notification that announces, before Qt 6.8, and how long
// it stays showing after its text: as long as the sign that shows the same.
inline constexpr char kAnnouncerName[] = "tkAnnouncer";
inline constexpr int kAnnouncedMs = 2000;

} // namespace tk
