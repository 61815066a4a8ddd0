#pragma once

#include "toolkit/control.h"

#include <QColor>
#include <QStringList>

namespace tk {

// A small window its owner prints lines of text into, one under the other,
// and clears. It takes the focus from the Tab key only: a click on it acts,
// it does not pull the focus away from where the player is typing.
class Box : public Control<QWidget> {
public:
    explicit Box(QWidget *parent = nullptr);

    void setBackColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setTabStop(bool on);

    // Writes one line at the text position and moves the position to the
    // start of the next line; an empty text only moves it down.
    void print(const QString &text);
    // Fills the box with its background and returns the position to the top.
    void clear();

    // What has been printed since the last clear, one entry per line; it is
    // also the box's accessible description.
    const QStringList &printedLines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void speakLines();

    QColor m_back = Qt::white;
    QColor m_text = Qt::black;
    QStringList m_lines;
};

} // namespace tk
