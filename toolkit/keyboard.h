#pragma once

namespace tk {

// Queues one Tab key press (and its release) to the active window, exactly as
// if the player had pressed Tab: it is handled after the current handler has
// returned and moves the focus one step along the tab order.
void queueTabKey();

} // namespace tk
