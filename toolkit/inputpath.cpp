/*
 * Keeps one application-wide event filter that hands each input event to an ordered list of hands
 * until one takes it. Passing hands sit at the front, newest first; staying hands follow, sorted
 * by place and newest first within a place. The held keys see the event between the stage's keys
 * and the rest, unless a hand before them took it. Hands register through join or passIn, and they
 * drop out by leave or when their owner object is destroyed.
 */
#include "toolkit/inputpath.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>

namespace tk {

namespace {

constexpr char kInputPathName[] = "tkInputPath";

} // namespace

InputPath::InputPath() {
    setObjectName(QLatin1String(kInputPathName));
    // Filtering qApp itself shows this filter the events of every object in the program.
    qApp->installEventFilter(this);
}

InputPath &InputPath::ofApplication() {
    auto *found = qApp->findChild<InputPath *>(QLatin1String(kInputPathName),
                                               Qt::FindDirectChildrenOnly);
    if (!found) {
        found = new InputPath;
        // Parenting it to the application lets the next findChild, by object name, return this
        // same instance.
        found->setParent(qApp);
    }
    return *found;
}

void InputPath::join(Place place, QObject *owner, InputHand *hand) {
    // A hand is on the path only once, so joining again moves it.
    leave(hand);
    // Before the first that stays at the same place or after it.
    const auto at = std::find_if(m_hands.begin(), m_hands.end(), [place](const Entry &e) {
        return !e.passing && e.place >= place;
    });
    // With [passing A, stage keys S, tool tips T], joining G at the arrival guard inserts it
    // before T, and a second stage-keys hand S2 goes before S.
    m_hands.insert(at, Entry{owner, hand, false, place});
}

void InputPath::passIn(QObject *owner, InputHand *hand) {
    leave(hand);
    m_hands.insert(m_hands.begin(), Entry{owner, hand, true, Place::StageKeys});
}

void InputPath::leave(InputHand *hand) {
    // Entries whose owner was destroyed are swept out at every join, passIn or leave.
    std::erase_if(m_hands, [hand](const Entry &e) { return e.hand == hand || !e.owner; });
}

InputHand *InputPath::at(Place place) const {
    for (const Entry &e : m_hands)
        if (!e.passing && e.place == place && e.owner) return e.hand;
    return nullptr;
}

bool InputPath::stillOn(const Entry &entry) const {
    // The filter iterates a copy, so each hand is checked against the live list before it is
    // asked.
    return entry.owner && std::any_of(m_hands.begin(), m_hands.end(), [&entry](const Entry &e) {
               return e.hand == entry.hand && e.passing == entry.passing && e.place == entry.place;
           });
}

bool InputPath::ask(const Entry &entry, QObject *watched, QEvent *event) const {
    return stillOn(entry) && entry.hand->take(watched, event);
}

bool InputPath::eventFilter(QObject *watched, QEvent *event) {
    // Every paint and every timer of the program passes here: no hand's
    // business, and none of them pays for the copy below.
    if (!isInputEvent(event->type())) return false;
    // A hand that joins or leaves while another acts is asked from the next
    // event on, and one that has left is asked no more.
    const std::vector<Entry> hands = m_hands;
    auto from = hands.begin();
    for (; from != hands.end() && from->passing; ++from)
        if (ask(*from, watched, event)) return true;
    // Passing entries also carry StageKeys, but the first loop has already consumed them all.
    for (; from != hands.end() && from->place == Place::StageKeys; ++from)
        if (ask(*from, watched, event)) return true;
    // A press taken by any hand above never reaches the held keys.
    m_held.see(event);
    for (; from != hands.end(); ++from)
        if (ask(*from, watched, event)) return true;
    return false;
}

bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool isRepeat(const QKeyEvent &e) { return InputPath::ofApplication().heldKeys().isRepeat(e); }

bool keyboardInUse() { return InputPath::ofApplication().heldKeys().keyboardInUse(); }

} // namespace tk
