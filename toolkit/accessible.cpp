#include "toolkit/accessible.h"

#include "toolkit/box.h"
#include "toolkit/control.h"
#include "toolkit/gridcursor.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/shape.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QtGlobal>

#include <algorithm>

namespace tk {

namespace {


// The grid a cell belongs to: the board lies over its cells, on their screen.
GridCursor *gridOf(const QWidget *cell) {
    if (!cell->parentWidget()) return nullptr;
    for (QObject *sibling : cell->parentWidget()->children())
        if (auto *grid = dynamic_cast<GridCursor *>(sibling))
            if (std::find(grid->cells().begin(), grid->cells().end(), cell) != grid->cells().end())
                return grid;
    return nullptr;
}

class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto *label = dynamic_cast<const Label *>(widget())) return label->caption();
            if (auto *button = qobject_cast<const QAbstractButton *>(widget()))
                return QString(button->text()).remove(QLatin1Char('&'));
        }
        if (t == QAccessible::Description && dynamic_cast<const Box *>(widget()))
            return widget()->accessibleDescription();
        const QString said = QAccessibleWidget::text(t);
        // A tool tip that says what the name says would be heard twice.
        if (t == QAccessible::Description &&
            said.compare(text(QAccessible::Name), Qt::CaseInsensitive) == 0)
            return {};
        return said;
    }

    // A screen that takes no input is drawn as it was, but a child who
    // cannot see it must hear that its controls do nothing now.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!screenTakesInput(widget())) {
            s.disabled = true;
            s.focusable = false;
        }
        if (hiddenFromScreenReader(widget())) s.invisible = true;
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (actsOnClick()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &name) override {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        QWidget *w = widget();
        if (!w->isEnabled() || !w->isVisible()) return;
        // A button clicks at once, not after Qt's animated press: what is
        // pressed is done before the screen reader asks what changed.
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->click();
        else if (Control<QWidget> *c = control(); c && c->actsOnClick())
            c->clickAndRelease();
    }

    // The controls a screen reader finds inside this one: all but those
    // hidden from it.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override {
        const std::vector<QWidget *> kids = children();
        if (index < 0 || index >= int(kids.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(kids[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child || !child->object()) return -1;
        const std::vector<QWidget *> kids = children();
        const auto it = std::find(kids.begin(), kids.end(), child->object());
        return it == kids.end() ? -1 : int(it - kids.begin());
    }
    // The topmost control under the point, as a click would reach it.
    QAccessibleInterface *childAt(int x, int y) const override {
        const QWidget *w = widget();
        const QPoint at = w->mapFromGlobal(QPoint(x, y));
        if (!w->rect().contains(at)) return nullptr;
        const std::vector<QWidget *> kids = children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (!(*it)->isHidden() && (*it)->geometry().contains(at))
                return QAccessible::queryAccessibleInterface(*it);
        return nullptr;
    }

protected:
    Control<QWidget> *control() const { return dynamic_cast<Control<QWidget> *>(widget()); }
    bool actsOnClick() const {
        if (qobject_cast<const QAbstractButton *>(widget())) return true;
        const Control<QWidget> *c = control();
        return c && c->actsOnClick();
    }
    // Stacking order, the topmost last; windows of their own are not inside,
    // nor the cells of a board, which the board holds.
    std::vector<QWidget *> children() const {
        std::vector<QWidget *> kids;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !hiddenFromScreenReader(w) && !gridOf(w) &&
                QAccessible::queryAccessibleInterface(w))
                kids.push_back(w);
        }
        return kids;
    }
};

// A screen is a pane of the stage, or a window of its own: the stage's
// frame, or the small window kept above the stage, which is a dialog. The
// stage moves a screen in and out of windows after it is built, so the role
// is asked each time.
class ScreenAccessible : public ControlAccessible {
public:
    explicit ScreenAccessible(QWidget *w) : ControlAccessible(w, QAccessible::Client) {}

    QAccessible::Role role() const override {
        const QWidget *w = widget();
        if (!w->isWindow()) return QAccessible::Client;
        return w->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }
};

// The board as a screen reader knows it: a table whose cells hang from it,
// not from the screen they are drawn on, each knowing its row and column;
// the highlighted cell is its focus. It offers no table interface of its
// own: with one, Orca reads the whole row of six cells at every move up or
// down, and the child cannot tell which of them is highlighted.
class GridAccessible : public QAccessibleWidget {
public:
    explicit GridAccessible(GridCursor *grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    int childCount() const override { return int(cells().size()); }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return QAccessible::queryAccessibleInterface(cells()[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        const auto at = std::find(cells().begin(), cells().end(), child ? child->object() : nullptr);
        return at == cells().end() ? -1 : int(at - cells().begin());
    }
    QAccessibleInterface *focusChild() const override {
        const int place = grid()->place();
        return place > 0 ? child(place - 1) : nullptr;
    }

private:
    GridCursor *grid() const { return static_cast<GridCursor *>(widget()); }
    const std::vector<Image *> &cells() const { return grid()->cells(); }
};

class GridCellAccessible : public ControlAccessible, public QAccessibleTableCellInterface {
public:
    explicit GridCellAccessible(QWidget *cell) : ControlAccessible(cell, QAccessible::Cell) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return ControlAccessible::interface_cast(type);
    }
    QAccessibleInterface *parent() const override {
        QAccessibleInterface *board = table();
        return board ? board : ControlAccessible::parent();
    }

    // The highlighted cell is the focus while the board has it.
    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        if (GridCursor *grid = gridOf(widget())) {
            s.focusable = !s.disabled;
            s.focused = grid->place() > 0 && grid->place() == index() + 1;
        }
        return s;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return index() < 0 ? -1 : index() % columns(); }
    int rowIndex() const override { return index() < 0 ? -1 : index() / columns(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override {
        GridCursor *grid = gridOf(widget());
        return grid ? QAccessible::queryAccessibleInterface(grid) : nullptr;
    }

private:
    int columns() const {
        GridCursor *grid = gridOf(widget());
        return grid ? grid->columns() : 1;
    }
    int index() const {
        GridCursor *grid = gridOf(widget());
        if (!grid) return -1;
        const auto at = std::find(grid->cells().begin(), grid->cells().end(), widget());
        return int(at - grid->cells().begin());
    }
};

QAccessible::Role defaultRole(QObject *object) {
    if (dynamic_cast<Label *>(object)) return QAccessible::StaticText;
    if (dynamic_cast<Box *>(object)) return QAccessible::StaticText;
    if (dynamic_cast<PushButton *>(object)) return QAccessible::Button;
    if (dynamic_cast<Control<QWidget> *>(object) || dynamic_cast<Shape *>(object))
        return QAccessible::Graphic;
    return QAccessible::NoRole;
}

QAccessibleInterface *factory(const QString &, QObject *object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *grid = dynamic_cast<GridCursor *>(object)) return new GridAccessible(grid);
    if (spokenAsScreen(widget)) return new ScreenAccessible(widget);
    QAccessible::Role role = roleSetFor(widget).value_or(defaultRole(object));
    if (role == QAccessible::Cell) return new GridCellAccessible(widget);
    if (role == QAccessible::NoRole && hiddenFromScreenReader(widget)) role = QAccessible::Graphic;
    if (role == QAccessible::NoRole) return nullptr;
    return new ControlAccessible(widget, role);
}

} // namespace

// Qt keeps a factory once however often it is installed: each screen and
// the stage may ask, whichever is made first.
void installAccessibility() { QAccessible::installFactory(factory); }

} // namespace tk
