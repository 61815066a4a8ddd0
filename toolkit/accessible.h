#pragma once

#include <QAccessible>

class QWidget;

namespace tk {

// What a screen reader is told about the toolkit's own controls, which Qt
// sees as bare widgets: their role, set by the layouts; their name (the
// accessible name, or a label's or button's caption); their description (the
// accessible description, or the tool tip; for a box, only what is printed
// in it); and a "press" action that is the control's click and release.
// Every control of a screen that takes no input reports itself disabled,
// although it is drawn as before (see Form::setInputEnabled).
void setAccessibleRole(QWidget *control, QAccessible::Role role);

// Leaves a control out of what a screen reader finds: a picture that only
// decorates has nothing to say, and a child who cannot see it would have
// to step past it.
void hideFromScreenReader(QWidget *control);
bool hiddenFromScreenReader(const QWidget *control);

// Makes Qt ask the toolkit for the interfaces of its controls. Once, before
// the first screen is built.
void installAccessibility();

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
