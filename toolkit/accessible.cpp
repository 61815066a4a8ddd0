#include "toolkit/accessible.h"

#include "toolkit/box.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/gridcursor.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/shape.h"

#include <QAccessibleWidget>
#include <QtGlobal>

#include <algorithm>

namespace tk {

namespace {

constexpr char kRoleProperty[] = "tkAccessibleRole";

class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (auto *label = dynamic_cast<const Label *>(widget())) return label->caption();
        if (t == QAccessible::Description && dynamic_cast<const Box *>(widget()))
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (control() && control()->actsOnClick()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &name) override {
        Control<QWidget> *c = control();
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (c && c->isEnabled() && c->isVisible() && c->actsOnClick()) c->clickAndRelease();
    }

protected:
    Control<QWidget> *control() const { return dynamic_cast<Control<QWidget> *>(widget()); }
};

// The grid a cell belongs to: the board lies over its cells, on their screen.
GridCursor *gridOf(const QWidget *cell) {
    if (!cell->parentWidget()) return nullptr;
    for (QObject *sibling : cell->parentWidget()->children())
        if (auto *grid = dynamic_cast<GridCursor *>(sibling))
            if (std::find(grid->cells().begin(), grid->cells().end(), cell) != grid->cells().end())
                return grid;
    return nullptr;
}

// The board as a screen reader knows a grid: rows and columns of cells, each
// of which knows its row and column. The cells hang from the board, not from
// the screen they are drawn on.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(GridCursor *grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return int(cells().size()); }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return QAccessible::queryAccessibleInterface(cells()[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        const auto at = std::find(cells().begin(), cells().end(), child ? child->object() : nullptr);
        return at == cells().end() ? -1 : int(at - cells().begin());
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
        return child(row * columnCount() + column);
    }
    int columnCount() const override { return grid()->columns(); }
    int rowCount() const override { return childCount() / grid()->columns(); }
    // Nothing is selected: a cell is picked, and picking it is its action.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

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

// A screen, without the cells of its board, which the board holds.
class ScreenAccessible : public QAccessibleWidget {
public:
    explicit ScreenAccessible(QWidget *screen)
        : QAccessibleWidget(screen, screen->isWindow() ? QAccessible::Window : QAccessible::Client) {}

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> children = shown();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
        return int(shown().indexOf(static_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> shown() const {
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(object);
            if (w && !w->isWindow() && !gridOf(w)) children << w;
        }
        return children;
    }
};

QAccessible::Role defaultRole(QObject *object) {
    if (dynamic_cast<Label *>(object)) return QAccessible::StaticText;
    if (dynamic_cast<Box *>(object)) return QAccessible::StaticText;
    if (dynamic_cast<Control<QWidget> *>(object) || dynamic_cast<Shape *>(object))
        return QAccessible::Graphic;
    return QAccessible::NoRole;
}

QAccessibleInterface *factory(const QString &, QObject *object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *grid = dynamic_cast<GridCursor *>(object)) return new GridAccessible(grid);
    const QVariant set = object->property(kRoleProperty);
    const QAccessible::Role role =
        set.isValid() ? QAccessible::Role(set.toInt()) : defaultRole(object);
    if (role == QAccessible::Cell) return new GridCellAccessible(widget);
    if (role == QAccessible::NoRole && dynamic_cast<Form *>(object))
        return new ScreenAccessible(widget);
    if (role == QAccessible::NoRole) return nullptr;
    return new ControlAccessible(widget, role);
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// An alert that shows anew for every text: it is never drawn, takes no
// input, and stands behind everything.
class Announcer : public QWidget {
public:
    explicit Announcer(QWidget *screen) : QWidget(screen) {
        setObjectName(QString::fromLatin1(kAnnouncerName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        setAccessibleRole(this, QAccessible::AlertMessage);
        lower();
    }

    void say(const QString &text) {
        hide();
        setAccessibleName(text);
        show();
        lower();
    }

protected:
    void paintEvent(QPaintEvent *) override {}
};
#endif

} // namespace

void announce(QWidget *screen, const QString &text) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(screen, text);
    QAccessible::updateAccessibility(&event);
#else
    // Not findChild(): without a meta-object of its own it would take any
    // widget for one.
    Announcer *announcer = nullptr;
    for (QObject *child : screen->children())
        if ((announcer = dynamic_cast<Announcer *>(child))) break;
    if (!announcer) announcer = new Announcer(screen);
    announcer->say(text);
#endif
}

void setAccessibleRole(QWidget *control, QAccessible::Role role) {
    control->setProperty(kRoleProperty, int(role));
}

void installAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

} // namespace tk
