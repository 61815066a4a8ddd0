/*
 * Walks a control's parent chain to the nearest ScreenFace and answers from it, falling back to
 * taking input and zoom 1 when no screen encloses the control.
 */
#include "toolkit/screenface.h"

#include <QWidget>

namespace tk {

ScreenFace *screenOf(const QWidget *control) {
    for (const QWidget *w = control; w; w = w->parentWidget())
        if (auto *screen = dynamic_cast<const ScreenFace *>(w)) return const_cast<ScreenFace *>(screen);
    return nullptr;
}

bool screenTakesInput(const QWidget *control) {
    const ScreenFace *screen = screenOf(control);
    return !screen || screen->inputEnabled();
}

double zoomOf(const QWidget *control) {
    const ScreenFace *screen = screenOf(control);
    return screen ? screen->zoom() : 1.0;
}

} // namespace tk
