#pragma once

#include <QColor>
#include <QWidget>

namespace tk {

// A filled oval with a thin outline. Like any graphic figure it is not a
// target for the mouse: clicks fall through to what lies beneath.
class Shape : public QWidget {
public:
    explicit Shape(QWidget *parent = nullptr);

    void setFillColor(const QColor &color);
    const QColor &fillColor() const { return m_fill; }
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_fill = Qt::red;
    QColor m_border = Qt::black;
};

} // namespace tk
