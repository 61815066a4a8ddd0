#pragma once

#include "toolkit/inputpath.h"
#include "toolkit/picture.h"
#include "toolkit/screenface.h"
#include "toolkit/units.h"

#include <QAccessible>
#include <QCursor>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tk {

class FocusKeeper;
class Form;

// What shows screens in a window of its own (the stage, see Stage): a
// screen asks it to be shown, and tells it when it goes.
class ScreenHost {
public:
    virtual void present(Form &screen) = 0;     // into the host, in place of the one shown
    virtual void presentOver(Form &screen) = 0; // in its own window above the host
    virtual void screenUnloaded(Form &screen) = 0;

protected:
    ~ScreenHost() = default;
};

// Where a control stands in its screen's layout, in twips, with what else
// grows with the zoom: its font and its cursor.
struct Placement {
    QRect twips;
    std::optional<FontSpec> font;
    std::function<QCursor(double zoom)> cursor;
};

// All a screen's layout says of a control besides its kind: where it stands,
// what it tells a screen reader and a hovering mouse, and how it starts.
struct ControlSetup {
    Placement placement;
    // For a screen reader: a role (NoRole: the control's own) and a name
    // (empty: none), or, unspoken, nothing at all.
    QAccessible::Role role = QAccessible::NoRole;
    QString spokenName = {};
    bool unspoken = false;
    QString tip = {};
    bool enabled = true;
    bool visible = true;
};

// A screen: a fixed client area in twips with named controls, zoomed as a
// whole by one factor. Its background colour is covered by its background
// picture, drawn from the top-left corner at its natural size (times the
// zoom) and cut off at the edges. A screen is a window of its own, or one of
// the screens a stage shows in turn (see Stage).
class Form : public QWidget, public ScreenFace, private InputHand {
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    void setCaption(const QString &caption);
    void setClientSizeTwips(int width, int height);
    QSize clientSizeTwips() const { return m_clientTwips; }
    void setBackColor(const QColor &color);
    QColor backColor() const { return m_back; }
    void setBackPicture(PicturePtr picture);
    // The size, in logical pixels, at which a back picture is rendered from
    // its source before the painter stretches it to the zoomed screen.
    static QSize backPictureDrawnSize(const Picture &picture, double zoom);

    // Puts a control where the layout says, at the current zoom, and keeps
    // it there whenever the zoom changes.
    void place(QWidget *control, Placement placement);
    // One factor for both axes: 1 is the screen as designed.
    void setZoom(double zoom);
    double zoom() const override { return m_zoom; }

    // The stage that shows this screen, inside it or, overStage, in a small
    // window of its own kept above it. Without a stage the screen is a
    // window of its own.
    void setStage(ScreenHost *stage, bool overStage);
    bool overStage() const { return m_overStage; }

    // Controls are registered under the names the game uses for them.
    void addControl(const QString &name, QWidget *control);
    // Registers a control and sets it up as its layout says, in one step.
    void addControl(const QString &name, QWidget *control, ControlSetup setup);
    QWidget *controlNamed(const QString &name) const; // nothing if there is none
    // The control registered under `name`, which must be a T. Screens bind
    // their controls with it as they are made, so that a name their layout
    // lacks, or a control of another kind, stops the screen there, naming
    // the control, instead of leaving a null pointer for the first handler
    // that uses it. Throws std::logic_error.
    template <class T> T *control(const QString &name) const {
        QWidget *found = controlNamed(name);
        if (auto *wanted = dynamic_cast<T *>(found)) return wanted;
        throw unbound(name, found != nullptr);
    }
    const QHash<QString, QWidget *> &controls() const { return m_controls; }

    // Where the keyboard focus goes, and why.
    FocusKeeper &focusKeeper() override { return *m_focusKeeper; }

    // Shows the screen modeless: on its stage, or, without one, as a window
    // centred, the first time, on the screen it appears on.
    void showScreen();
    // Shows the screen as above, owned by `owner`: the window system keeps
    // it above its owner, a click on the owner brings nothing over it, and
    // while the owner takes no input, activating the owner passes the
    // activation on to this screen. The owner destroys it with itself.
    void showScreenOver(Form &owner);

    // Hides the screen at once and destroys it, with all its controls, as
    // soon as the handler that asked for it has returned. onUnload runs
    // first, for what must stop at once (tune players).
    void unload();
    bool isUnloading() const { return m_unloading; }
    std::function<void()> onUnload;

    // A close through the window frame. Without a handler the screen
    // unloads; a handler that returns false keeps the window.
    std::function<bool()> onCloseRequest;
    // What a close through the window frame does: refused while input is
    // off or by onCloseRequest, otherwise the screen unloads. True when the
    // screen went.
    bool closeRequested();

    // What a screen reader says when a stage brings the screen to the front:
    // the window keeps its frame, so no new window tells it.
    void setSpokenOnArrival(const QString &text) { m_spokenOnArrival = text; }
    const QString &spokenOnArrival() const { return m_spokenOnArrival; }

    // Mouse moves over the bare window, not over a control.
    std::function<void()> onMouseMove;

    // The screen's Enabled flag. While it is off the window takes no mouse or
    // keyboard input and refuses close requests, yet it is drawn exactly as
    // before: QWidget::setEnabled(false) would grey its buttons.
    void setInputEnabled(bool on);
    bool inputEnabled() const override { return m_inputEnabled; }

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void closeEvent(QCloseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // On the key's path while the screen takes no input.
    bool take(QObject *watched, QEvent *event) override;
    static std::logic_error unbound(const QString &name, bool exists);
    void applyPlacement(QWidget *control, const Placement &placement);
    void tellScreenReaderOfInput();
    void handOverToOwned(bool clicked);

    QHash<QString, QWidget *> m_controls;
    QHash<QWidget *, Placement> m_placements;
    QSize m_clientTwips;
    double m_zoom = 1.0;
    ScreenHost *m_stage = nullptr; // outlives the screens it shows
    bool m_overStage = false;
    FocusKeeper *m_focusKeeper; // a child
    QColor m_back;
    PicturePtr m_picture;
    bool m_centred = false;
    bool m_unloading = false;
    bool m_inputEnabled = true;
    bool m_handingOver = false;     // queued, not yet carried out
    bool m_handOverClicked = false; // and asked for by a click
    QString m_spokenOnArrival;
};

// Ends the program: every window disappears at once and no further handler
// of any screen runs.
void endProgram();

// The colours Qt's own drawing takes from a palette where a control leaves
// them to it (an answer box's frame, a selection, a caret), as the system
// colours of the screens' era had them: the same in an active window, an
// inactive one and for a disabled control, whatever the desktop's theme.
// A dark or an inverted theme would otherwise reach into the screens, which
// are drawn to look one way on every desktop.
QPalette screensPalette();

// A small screen's window over the one that owns it: a dialog that offers
// only to be closed. Minimised it would leave its owner waiting with nothing
// to show; maximised, its fixed size would float in an empty window.
Qt::WindowFlags ownedScreenFlags();

} // namespace tk
