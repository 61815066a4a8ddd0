#pragma once

#include "toolkit/picture.h"

#include <QHash>
#include <QWidget>

#include <functional>

namespace tk {

// A screen: one top-level window of fixed client size with named controls.
// Its background colour is covered by its background picture, drawn unscaled
// from the top-left corner and cut off at the edges.
class Form : public QWidget {
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    void setCaption(const QString &caption);
    void setClientSizeTwips(int width, int height);
    void setBackColor(const QColor &color);
    void setBackPicture(PicturePtr picture);

    // Controls are registered under the names the game uses for them.
    void addControl(const QString &name, QWidget *control);
    QWidget *controlNamed(const QString &name) const;
    template <class T> T *control(const QString &name) const {
        return dynamic_cast<T *>(controlNamed(name));
    }
    const QHash<QString, QWidget *> &controls() const { return m_controls; }

    // Where the keyboard focus goes when the focused control is disabled or
    // hidden; without one, Qt's choice (the next control in tab order).
    void setFocusRest(QWidget *control) { m_focusRest = control; }
    QWidget *focusRest() const { return m_focusRest; }

    // Shows the screen modeless and without an owner; the first time, centred
    // on the screen it appears on.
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

    // Mouse moves over the bare window, not over a control.
    std::function<void()> onMouseMove;

    // The screen's Enabled flag. While it is off the window takes no mouse or
    // keyboard input and refuses close requests, yet it is drawn exactly as
    // before: QWidget::setEnabled(false) would grey its buttons.
    void setInputEnabled(bool on);
    bool inputEnabled() const { return m_inputEnabled; }

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void closeEvent(QCloseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QString, QWidget *> m_controls;
    QWidget *m_focusRest = nullptr;
    QColor m_back;
    PicturePtr m_picture;
    bool m_centred = false;
    bool m_unloading = false;
    bool m_inputEnabled = true;
};

// Ends the program: every window disappears at once and no further handler
// of any screen runs.
void endProgram();
// Whether endProgram() has been called in this run (tests ask).
bool programEnded();
void resetProgramEnded();

} // namespace tk
