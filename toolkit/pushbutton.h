#pragma once

#include "toolkit/control.h"

#include <QPushButton>

namespace tk {

// A push button with a coloured face. It clicks by mouse and by keyboard.
// It draws itself rather than through the style: a flat face in exactly its
// colour, the classic raised bevel, sunken while pressed, and the focus mark
// inside the bevel while it holds the focus.
class PushButton : public Control<QPushButton> {
public:
    explicit PushButton(QWidget *parent = nullptr);

    void setFaceColor(const QColor &color);
    QColor faceColor() const;
    // The caption's colour while the button is enabled; a disabled caption
    // is etched in the bevel's colours.
    void setCaptionColor(const QColor &color);
    QColor captionColor() const { return m_caption; }
    void setTabStop(bool on);

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    QColor m_caption = Qt::black;
};

} // namespace tk
