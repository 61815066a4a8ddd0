#pragma once

#include "toolkit/inputpath.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class QKeyEvent;

namespace tk {

// Where the keyboard focus goes on one screen, and why: every move of the
// focus that the player did not make with the Tab key is decided here.
//
//  - At opening: the first stop of the Tab order that can take it.
//  - When the focused control goes grey or is hidden: the resting place, a
//    control on which Enter and Space do nothing. Qt would pass the focus to
//    the next stop, and after an answer children press Enter or Space out of
//    habit: the next stop may be the control that leaves the screen, or the
//    other player's box, which passes the turn.
//  - The queued Tab into a box just opened ends in that box, whatever held
//    the focus; a key typed before the Tab arrives goes there too, since the
//    child typed it for that box.
//  - The board (GridCursor), which an arrow key brings the focus to: Tab
//    from it, or the board closing under it, sends the focus to the resting
//    place, and the Tab goes on from there.
//
// Controls find the keeper of their screen through screenOf() (see
// screenface.h).
class FocusKeeper : public QObject, private InputHand {
public:
    explicit FocusKeeper(QWidget &screen);

    // The Tab key's stops in order: the designed ones, then those the design
    // left to the mouse alone, which only the keyboard needs.
    void setTabOrder(const std::vector<QWidget *> &designed,
                     const std::vector<QWidget *> &keyboardOnly);
    // At opening, and again once the screen is in a window that can give the
    // focus: where the screen had it, or else the first stop that takes it.
    void focusAtOpening();

    void setRest(QWidget *control) { m_rest = control; }
    QWidget *rest() const { return m_rest; }
    // The focused `control` has gone grey, or is about to be hidden.
    void leaving(QWidget *control);

    // Tab or Backtab pressed on the board: the focus goes on from the resting
    // place, so the answer boxes follow in the order they always have.
    void tabFromBoard(const QKeyEvent &tab);
    // The board's last cell closed while the board had the focus.
    void boardClosed(QWidget *board);

    // Queues one Tab key press to the window with the keyboard, as if the
    // player had pressed it after the current handler; that one step ends in
    // `box`.
    void queueTabInto(QWidget *box);

private:
    // On the key's path only while a queued Tab is on its way.
    bool take(QObject *watched, QEvent *event) override;
    bool isOnScreen(QObject *object) const;
    bool toRest();

    QWidget &m_screen;
    std::vector<QPointer<QWidget>> m_stops;
    QPointer<QWidget> m_rest;
    QPointer<QWidget> m_tabInto; // where the queued Tab, or a key before it, goes
    int m_tabsQueued = 0;        // sent and not yet arrived
};

// Tells the keeper of the control's screen that the focused control is
// leaving (see FocusKeeper::leaving).
void focusLeaving(QWidget *control);

// Whether a control can take the focus now.
bool canHoldFocus(const QWidget *control);

} // namespace tk
