#pragma once

#include <QWidget>

#include <vector>

namespace tk {

class Image;

// The keyboard's way onto a grid of pictures that never take the focus
// themselves (a mouse click on them must leave the focus where it is).
// While at least one of the pictures is enabled, an arrow key pressed
// anywhere on the screen brings the focus here, and the owner may bring it
// too (takeFocus). The highlight shows where it was left, or on the first
// enabled picture; each arrow key moves it one place, over enabled and
// disabled pictures alike, going round at the edges, and Home and End go to
// the ends of its row: no place is more than five keys from another. Space
// or Enter on an enabled picture is a left click and release there, exactly
// as the mouse delivers them. Where the focus goes from here, by Tab or because the last
// picture was disabled, the screen's focus keeper decides (focus.h).
//
// It lies over the grid, transparent to the mouse, and Tab passes over it.
// To a screen reader the highlighted picture is the focused cell of a table.
class GridCursor : public QWidget {
public:
    // cells: row by row, top row first; the cursor covers their bounding box.
    GridCursor(QWidget *form, int columns, std::vector<Image *> cells);

    // The highlighted place, 1 = top left, row by row; 0 while none is shown.
    int place() const;
    // Takes the focus and shows the highlight, while a picture is enabled.
    void takeFocus();

    int columns() const { return m_columns; }
    const std::vector<Image *> &cells() const { return m_cells; }
    // Whether a picture of the grid is enabled, so that the keys act.
    bool isLive() const;

    // Tells a screen reader the grid's own name and help again, after its
    // owner has changed them.
    void refreshSpeech();
    // What a screen reader calls the grid while no picture is highlighted,
    // and how it is used (also the tool tip).
    void setIdleName(const QString &name, const QString &help);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *) override;

private:
    void fitToCells();
    void focusCell(); // for a screen reader, on the highlighted cell
    void moveBy(int dRow, int dColumn);
    void moveToColumn(int column);
    void idleIfDead();

    int m_columns;
    std::vector<Image *> m_cells;
    int m_place = 0; // 1-based index into m_cells
    QString m_idleName;
    QString m_help;
};

} // namespace tk
