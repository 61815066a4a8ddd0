#pragma once

#include "toolkit/keyboard.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <vector>

class QKeyEvent;

namespace tk {

// THE PATH OF A KEY
//
// Every key press and release, and every mouse press, goes through one
// filter on the application before Qt hands it to a window, a tool tip or a
// control: this path. It asks its hands in the order below; a hand that
// takes the event ends its journey there, and no hand after it, nor the
// control, sees it. A hand that only watches never takes.
//
//  1. Passing hands, the newest first, for as long as they last:
//     - a screen that takes no input (Form::setInputEnabled) takes every
//       input on its way to that screen, so that nothing greys and nothing
//       acts, while the screen over it waits for an answer;
//     - a Tab a screen has queued (FocusKeeper::queueTabInto) takes itself,
//       or hands a key typed before it to the box the Tab was for.
//     A screen that has just given up its input, or queued its Tab, speaks
//     first: it answers for the moment the player is in.
//  2. The stage's keys (Stage::addKey: F11, M): they do the same on every
//     screen wherever the focus is, so they come before anything that would
//     take a letter as typing. A held key acts once; the press is taken,
//     but for an answer box, which empties itself at a press. Taken here,
//     the press is seen by no hand below.
//  3. The held keys (HeldKeys): they watch every key press and release to
//     tell a child's press from a held key's repeats, and every mouse press
//     to know whether the focus mark shows. Before the arrival guard, which
//     asks them.
//  4. The arrival guard (the stage's): a screen that has just come to the
//     front takes none of the double click or double press that brought it
//     there, nor a held key's repeats.
//  5. The tool tips (setToolTipFace): the tool tip font grows with the zoom
//     of the screen whose control shows it. Only watches.
// Then Qt: the window, the shortcut, the focused control, whose own key
// handlers ask isRepeat() so that a held key acts once.
//
// The order is the one these hands always had as filters of their own,
// where Qt asks the last installed first: the tool tips were installed as
// the fonts were set up, the arrival guard, the held keys and the stage's
// keys as the stage was made, in that order, and the passing hands while the
// program runs. Written down here, it no longer hangs on which was made
// first.

// A hand on the path, asked in turn.
class InputHand {
public:
    // True: the hand took the event, which goes no further.
    virtual bool take(QObject *watched, QEvent *event) = 0;

protected:
    ~InputHand() = default;
};

class InputPath : public QObject {
public:
    // The places of the hands that stay, in the order they are asked; the
    // held keys are the path's own, between the stage's keys and the arrival
    // guard.
    enum class Place { StageKeys, ArrivalGuard, ToolTips };

    // The application's path, made and installed on first use. The
    // application object owns it.
    static InputPath &ofApplication();

    HeldKeys &heldKeys() { return m_held; }

    // A hand that stays at its place for as long as `owner` lives; two at one
    // place (two stages) are asked the newest first.
    void join(Place place, QObject *owner, InputHand *hand);
    // A passing hand, asked before all those that stay, until it leaves or
    // `owner` goes.
    void passIn(QObject *owner, InputHand *hand);
    void leave(InputHand *hand);
    // The hand at a place, the newest; none if there is none.
    InputHand *at(Place place) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InputPath();

    struct Entry {
        QPointer<QObject> owner;
        InputHand *hand;
        bool passing;
        Place place;
    };
    bool stillOn(const Entry &entry) const;
    bool ask(const Entry &entry, QObject *watched, QEvent *event) const;

    HeldKeys m_held{this};
    std::vector<Entry> m_hands; // the passing ones first, the newest first
};

// Whether an event is a player's input, mouse, keys, touch, pen or a drag:
// all that a hand on the path may take, and all that a screen that takes no
// input refuses.
bool isInputEvent(QEvent::Type type);

// InputPath::ofApplication().heldKeys().isRepeat(e): whether a key press or
// release is a held key's repeat (see HeldKeys).
bool isRepeat(const QKeyEvent &e);

// Whether the last press was a key's rather than the mouse's (see
// HeldKeys::keyboardInUse).
bool keyboardInUse();

} // namespace tk
