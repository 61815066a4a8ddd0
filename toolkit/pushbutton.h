#pragma once

#include "toolkit/control.h"

#include <QPushButton>

namespace tk {

// A push button with a coloured face. It clicks by mouse and by keyboard.
class PushButton : public Control<QPushButton> {
public:
    explicit PushButton(QWidget *parent = nullptr);

    void setFaceColor(const QColor &color);
    void setTabStop(bool on);

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

} // namespace tk
