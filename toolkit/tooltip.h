#pragma once

#include "toolkit/units.h"

namespace tk {

// Tool tips are written in `face`, grown with the zoom of the screen whose
// control shows them, as the screen's own texts are: on a whiteboard the
// desktop's small tool tip font is unreadable from a child's desk. Once,
// before the first tool tip; a later call changes the face.
void setToolTipFace(const FontSpec &face);

// The font of a tool tip shown on a screen zoomed by `zoom`.
QFont toolTipFont(double zoom);

} // namespace tk
