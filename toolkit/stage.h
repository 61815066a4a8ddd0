#pragma once

#include "toolkit/form.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tk {

class ArrivalGuard;
class StageKeys;

// How the stage first opens, as its owner has worked it out (the command
// line, the last run, a school's defaults).
struct StageStart {
    bool fullScreen = false;
    bool maximised = false;
    std::optional<double> scale; // the window's zoom of the screens as designed
    // Full screen or not as above, and so it stays: F11 does nothing, and
    // whatever else changes it is undone.
    bool fullScreenLocked = false;
};

// What the player has made of the window within the game: F11, maximising,
// resizing. What the stage does by itself (opening as asked, shrinking to
// fit a small display) is never a choice.
struct StageChoice {
    enum class What { FullScreen, Maximised, Zoom } what;
    bool on = false;  // full screen or maximised
    double zoom = 1;  // a normal window's zoom
};

// The one top-level window that shows the large screens in turn: a move
// between screens changes its content and caption, never the window, so a
// full-screen or maximised window stays so. Each screen is zoomed by one
// factor, the largest at which the whole of it fits the client area; the
// margins are the screen's background colour. A small screen (the info
// screen) gets a window of its own, owned by the stage and kept above it, at
// the stage's zoom.
//
// The stage puts two hands on the key's path (see inputpath.h): its keys
// (addKey) and the arrival guard (see ArrivalGuard in stage.cpp).
class Stage : public QWidget, public ScreenHost {
public:
    explicit Stage(QWidget *parent = nullptr);
    ~Stage() override;

    // Before the first screen is presented.
    void setStart(const StageStart &start);

    void present(Form &screen) override;     // into the stage, in place of the one shown
    void presentOver(Form &screen) override; // in its own window above the stage
    void screenUnloaded(Form &screen) override;

    Form *shown() const;
    // The zoom at which the screens fit the client area.
    double zoom() const;

    void toggleFullScreen();
    // Another start of the game asked for this one: shown, in front and
    // active, the small screen over it included.
    void bringToFront();

    // A key that does the same on every screen, the small one over the stage
    // included, wherever the focus is (an answer box too): `act` is called
    // with the screen in front at each press of the key without Ctrl, Alt or
    // Meta. The repeats of a held key do nothing; the release goes on to the
    // control as any other. An answer box gets the press as well, as a key
    // that types nothing.
    void addKey(Qt::Key key, std::function<void(Form &front)> act);

    // Told the zoom the screens will take when the window opens or fills the
    // display, before they are drawn at it (to draw their pictures ahead).
    std::function<void(double zoom)> onZoom;
    // Once, when the window's first frame has gone to the window system:
    // for work that can wait until the window shows.
    std::function<void()> onFirstFrame;
    // Once the first frame at a zoom told to onZoom after the first frame has
    // gone to the window system: F11's frame, which work for the new zoom
    // should not slow.
    std::function<void(double zoom)> onZoomFramed;
    // The player changed the window (see StageChoice).
    std::function<void(const StageChoice &)> onChosen;

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void open();               // the first show, in the state asked for
    void fit(Form &screen);    // zoomed and centred in the client area
    QRect room() const;        // where the window's client area may go on its display
    void centre(QSize client); // a normal window of this client size, centred
    void chose(StageChoice choice);
    void announce();           // onZoom, once per zoom
    void waitUntilDrawn();     // until the window system has drawn what was sent
    void afterThisFrame(std::function<void()> then); // queued behind the frame being painted

    ArrivalGuard *m_arrivals; // a child
    StageKeys *m_keys = nullptr;      // a child, once a key is added
    QPointer<Form> m_screen;
    QPointer<Form> m_over;
    StageStart m_start;
    bool m_opened = false;
    bool m_wasMaximised = false;
    bool m_askedMaximised = false; // what the stage itself last asked
    QSize m_placed;                // the client size the stage itself last set
    bool m_framed = false; // the first frame has been drawn
    double m_announced = 0; // the zoom onZoom was last told
    bool m_zoomFramePending = false; // onZoomFramed waits for the screen's next paint
};

// The largest zoom at which a client area of `twips` fits `room` pixels.
double fittingZoom(QSize twips, QSize room);

// Where a window's client area may go on a screen whose window system leaves
// `available` of it to windows: a frame's room kept, and a panel's where
// the window system tells of none.
QRect roomFor(QRect screen, QRect available);

// The client area a stage opens with, at the zoom asked for (1 when none),
// or, where that does not fit `room`, at the largest zoom that does.
QSize openingClientSize(std::optional<double> scale, QSize room);

} // namespace tk
