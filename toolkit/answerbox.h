#pragma once

#include "toolkit/control.h"

#include <QLineEdit>

namespace tk {

// A one-line entry box whose owner sees every typed character before it goes
// in and may refuse it. Only typed characters can change its text: pasting,
// dropping, the context menu, middle-click selection paste and input methods
// are all closed, because a refused key must not have a side door.
class AnswerBox : public Control<QLineEdit> {
public:
    explicit AnswerBox(QWidget *parent = nullptr);

    // Called before a character goes in, with its code (8 for Backspace).
    // Setting the code to 0 discards the key without a sound; the owner can
    // refuse a character, not change it.
    std::function<void(int &code)> onKeyPress;
    // Called once for every key released in the box (a held key counts once,
    // at its physical release, however the window system reports its repeats).
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> onKeyUp;
    // Whether the key of a release is still held down: the window system's
    // answer (keyStillDown in keyboard.h) unless replaced, as tests do to
    // play recorded events with the keyboard state that went with them.
    std::function<bool(const QKeyEvent &release)> isKeyStillDown;

    // A tab stop is reached by the Tab key; a click still puts the focus here.
    void setTabStop(bool on);
    bool tabStop() const { return focusPolicy() == Qt::StrongFocus; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;
};

// The character code of a key event: 8 for Backspace, the first character
// of its text otherwise, 0 for keys that type nothing (arrows, Delete, F1...).
int characterCode(const QKeyEvent &e);

} // namespace tk
