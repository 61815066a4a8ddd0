#pragma once

#include <QPointer>
#include <QWidget>

namespace tk {

class Form;

// A small screen's window with a caption bar the game draws itself, over the
// screen, with one button: close. Where the window system leaves the frame to
// the application (Wayland), Qt's own frame offers minimise and maximise on
// any window and cuts a small window's caption to make room for them; a
// dialog minimised there cannot be brought back but by mapping it anew.
class CaptionFrame : public QWidget {
public:
    CaptionFrame(Form &screen, QWidget *owner);

    Form *screen() const { return m_screen; }
    // Sized to the screen below the bar, as the screen is sized now.
    void fitScreen();
    int barHeight() const;
    QRect closeButton() const;
    // Where the caption is written, and in what: the whole caption fits,
    // smaller where the window is narrow.
    QRect captionRoom() const;
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QPointer<Form> m_screen;
    bool m_pressingClose = false;
};

// The screen a window shows: the window itself, or the screen inside its
// caption frame; nothing when it shows none.
Form *screenOfWindow(QWidget *window);

// Whether small screens get a caption frame of the game's own: on Wayland.
bool drawsOwnCaptions();

} // namespace tk
