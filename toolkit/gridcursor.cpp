/*
 * Lets the keyboard walk a grid of Image cells that never take the focus themselves, and draws a
 * highlight over the current cell. It filters events of its cells and of its form: when cells move
 * or resize, it refits its own geometry; when a cell is enabled or disabled, it may hand the focus
 * away; and an unused arrow key reaching the form pulls the focus in. Once focused, keyPressEvent
 * moves m_place or clicks the cell, and each move repaints and tells a screen reader which cell is
 * focused.
 */
#include "toolkit/gridcursor.h"

#include "toolkit/focus.h"
#include "toolkit/focusmark.h"
#include "toolkit/image.h"
#include "toolkit/inputpath.h"
#include "toolkit/keyboard.h"
#include "toolkit/screenface.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace tk {

namespace {

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

GridCursor::GridCursor(QWidget *form, int columns, std::vector<Image *> cells)
    : QWidget(form), m_columns(columns), m_cells(std::move(cells)) {
    // Clicks fall through to the cells underneath, which raise() puts it above.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Only the arrow keys bring the focus here, never Tab or a click.
    setFocusPolicy(Qt::NoFocus);
    // Each cell is watched for Move, Resize and EnabledChange.
    for (Image *cell : m_cells)
        cell->installEventFilter(this);
    fitToCells();
    // The form is watched for arrow presses that reached it unused, and for its own enabled
    // change.
    form->installEventFilter(this);
    raise();
    refreshSpeech();
}

void GridCursor::fitToCells() {
    QRect area;
    for (const Image *cell : m_cells)
        area |= cell->geometry();
    setGeometry(area);
}

// This is zero while the focus is elsewhere or every cell is disabled, though m_place keeps the
// last place for the next takeFocus.
int GridCursor::place() const { return hasFocus() && isLive() ? m_place : 0; }

bool GridCursor::isLive() const {
    return std::any_of(m_cells.begin(), m_cells.end(),
                       [](const Image *cell) { return cell->isEnabled(); });
}

bool GridCursor::eventFilter(QObject *watched, QEvent *event) {
    // The form is excluded, because its own moves say nothing about where the cells lie.
    if (watched != parent() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        fitToCells(); // the screen was laid out again, at another size
    } else if (event->type() == QEvent::EnabledChange) {
        // The last enabled cell may have just gone, taking the keys with it.
        idleIfDead();
        refreshSpeech();
        update();
    } else if (watched == parent() && event->type() == QEvent::KeyPress) {
        // An arrow key that no control wanted has come up to the screen.
        auto *key = static_cast<QKeyEvent *>(event);
        if (isArrow(key->key()) && isLive()) {
            key->accept();
            takeFocus();
            return true;
        }
    }
    return false;
}

void GridCursor::takeFocus() {
    if (!isLive()) return;
    // isLive() ensures an enabled cell exists, so first is never end(): if the third cell is the
    // first enabled one, m_place becomes 3.
    if (m_place == 0) {
        const auto first = std::find_if(m_cells.begin(), m_cells.end(),
                                        [](const Image *cell) { return cell->isEnabled(); });
        m_place = int(first - m_cells.begin()) + 1;
    }
    setFocus(Qt::OtherFocusReason);
    focusCell();
    update();
}

void GridCursor::moveBy(int dRow, int dColumn) {
    const int rows = int(m_cells.size()) / m_columns;
    // Adding rows before the modulo keeps the operand non-negative, so Up from the top row wraps
    // to the bottom: with 2 rows of 3, Up from place 2 gives row (0-1+2)%2 = 1, which is place 5.
    const int row = ((m_place - 1) / m_columns + dRow + rows) % rows;
    const int column = ((m_place - 1) % m_columns + dColumn + m_columns) % m_columns;
    m_place = row * m_columns + column + 1;
    focusCell();
    update();
}

void GridCursor::moveToColumn(int column) {
    // In a 3-column grid, Home from place 6 moves by 0-2 = -2 columns, to place 4.
    moveBy(0, column - (m_place - 1) % m_columns);
}

void GridCursor::keyPressEvent(QKeyEvent *e) {
    // Before the first arrow key or takeFocus, there is no place to act on.
    if (!isLive() || m_place == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (ScreenFace *screen = screenOf(this)) screen->focusKeeper().tabFromBoard(*e);
        break;
    case Qt::Key_Left:
        moveBy(0, -1);
        break;
    case Qt::Key_Right:
        moveBy(0, 1);
        break;
    case Qt::Key_Up:
        moveBy(-1, 0);
        break;
    case Qt::Key_Down:
        moveBy(1, 0);
        break;
    case Qt::Key_Home:
        moveToColumn(0);
        break;
    case Qt::Key_End:
        moveToColumn(m_columns - 1);
        break;
    default:
        // Other keys are left to QWidget's handling and are not accepted here.
        if (!isActivationKey(*e)) {
            QWidget::keyPressEvent(e);
            return;
        }
        // A held Space or Enter clicks once, and a disabled cell under the highlight is passed
        // over without a click.
        if (Image *cell = m_cells[m_place - 1]; !isRepeat(*e) && cell->isEnabled())
            cell->clickAndRelease();
        break;
    }
    e->accept();
}

void GridCursor::idleIfDead() {
    // The focus leaves only when it is here and no cell is enabled; with a screen present, its
    // focus keeper picks the next control.
    if (!hasFocus() || isLive()) return;
    if (ScreenFace *screen = screenOf(this))
        screen->focusKeeper().boardClosed(this);
    else
        clearFocus();
}

void GridCursor::setIdleName(const QString &name, const QString &help) {
    m_idleName = name;
    m_help = help;
    setToolTip(help);
    refreshSpeech();
}

void GridCursor::refreshSpeech() {
    // Only values that differ are written, so repeated calls set nothing again.
    if (m_idleName != accessibleName()) setAccessibleName(m_idleName);
    if (m_help != accessibleDescription()) setAccessibleDescription(m_help);
}

// The highlighted cell takes the screen reader's focus, as a cell of a table
// does in other programs: the reader says the cell, its place and what it
// shows at every move. Renaming the board instead reaches Qt 6.4's bridge as
// an object where Orca wants text, and nothing is said.
void GridCursor::focusCell() {
    if (!QAccessible::isActive() || place() == 0) return;
    QAccessibleEvent event(this, QAccessible::Focus);
    // Accessible children count from 0, while m_place counts from 1.
    event.setChild(m_place - 1);
    QAccessible::updateAccessibility(&event);
}

void GridCursor::focusInEvent(QFocusEvent *e) {
    QWidget::focusInEvent(e);
    update();
}

void GridCursor::focusOutEvent(QFocusEvent *e) {
    QWidget::focusOutEvent(e);
    // After the focus leaves, the grid's own name and help are set again for the reader.
    refreshSpeech();
    update();
}

void GridCursor::paintEvent(QPaintEvent *) {
    if (place() == 0) return;
    QPainter p(this);
    // Cell geometries are in the same parent coordinates the cursor was fitted in, so subtracting
    // the cursor's position gives the cell's rectangle inside the cursor.
    const QRect cell = m_cells[m_place - 1]->geometry().translated(-pos());
    drawFocusMark(p, cell, zoomOf(this), kBoardHighlight);
}

} // namespace tk
