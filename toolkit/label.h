#pragma once

#include "toolkit/control.h"

#include <QColor>
#include <QString>

namespace tk {

// Graphic text on a transparent background, centred, wrapping at blanks.
class Label : public Control<QWidget> {
public:
    explicit Label(QWidget *parent = nullptr);

    void setCaption(const QString &text);
    const QString &caption() const { return m_caption; }

    void setTextColor(const QColor &color);

    // 0: no frame; 1: a thin single frame.
    void setBorderStyle(int style);
    int borderStyle() const { return m_borderStyle; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_caption;
    QColor m_textColor = Qt::black;
    int m_borderStyle = 0;
};

} // namespace tk
