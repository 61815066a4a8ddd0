#pragma once

class QWidget;

namespace tk {

class FocusKeeper;

// What a control needs to know of the screen it stands on (see Form): the
// zoom it is drawn at, whether it takes input, and who keeps its focus.
// Controls ask through this, so that they need not know the screen itself,
// which in turn builds and places them.
class ScreenFace {
public:
    virtual double zoom() const = 0;
    virtual bool inputEnabled() const = 0;
    virtual FocusKeeper &focusKeeper() = 0;

protected:
    ~ScreenFace() = default;
};

// The screen a control stands on: the nearest screen among the control and
// its parents; nothing outside any screen. The one way a control finds its
// screen, whether the screen is a window of its own or one of the screens a
// stage shows.
ScreenFace *screenOf(const QWidget *control);

// Whether the screen a control stands on takes input (see
// Form::setInputEnabled); true outside any screen.
bool screenTakesInput(const QWidget *control);

// The zoom of the screen a control stands on (1 outside any screen): frames,
// bevels and pictures are drawn at it.
double zoomOf(const QWidget *control);

} // namespace tk
