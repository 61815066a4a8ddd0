#pragma once

#include "toolkit/screenreader.h"

namespace tk {

// What a screen reader is told about the toolkit's own controls, which Qt
// sees as bare widgets: their role, set by the layouts; their name (the
// accessible name, or a label's or button's caption); their description (the
// accessible description, or the tool tip; for a box, only what is printed
// in it); and a "press" action that is the control's click and release.
// Every control of a screen that takes no input reports itself disabled,
// although it is drawn as before (see Form::setInputEnabled). What the
// layouts set on a control, and announcements, are in screenreader.h.

// Makes Qt ask the toolkit for the interfaces of its controls, before the
// first screen is built; a second call changes nothing.
void installAccessibility();

} // namespace tk
