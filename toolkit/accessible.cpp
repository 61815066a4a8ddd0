#include "toolkit/accessible.h"

#include "toolkit/box.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/gridcursor.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/shape.h"
#include "toolkit/stage.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

#include <algorithm>

namespace tk {

namespace {

constexpr char kRoleProperty[] = "tkAccessibleRole";
constexpr char kHiddenProperty[] = "tkHiddenFromScreenReader";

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

private:
    Control<QWidget> *control() const { return dynamic_cast<Control<QWidget> *>(widget()); }
    bool actsOnClick() const {
        if (qobject_cast<const QAbstractButton *>(widget())) return true;
        const Control<QWidget> *c = control();
        return c && c->actsOnClick();
    }
    // Stacking order, the topmost last; windows of their own are not inside.
    std::vector<QWidget *> children() const {
        std::vector<QWidget *> kids;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !hiddenFromScreenReader(w) &&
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

QAccessible::Role defaultRole(QObject *object) {
    if (dynamic_cast<Label *>(object)) return QAccessible::StaticText;
    if (dynamic_cast<Box *>(object)) return QAccessible::StaticText;
    if (dynamic_cast<PushButton *>(object)) return QAccessible::Button;
    if (dynamic_cast<Control<QWidget> *>(object) || dynamic_cast<Shape *>(object))
        return QAccessible::Graphic;
    if (dynamic_cast<GridCursor *>(object)) return QAccessible::Button;
    return QAccessible::NoRole;
}

QAccessibleInterface *factory(const QString &, QObject *object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (dynamic_cast<Form *>(widget) || dynamic_cast<Stage *>(widget))
        return new ScreenAccessible(widget);
    const QVariant set = object->property(kRoleProperty);
    QAccessible::Role role = set.isValid() ? QAccessible::Role(set.toInt()) : defaultRole(object);
    if (role == QAccessible::NoRole && hiddenFromScreenReader(widget)) role = QAccessible::Graphic;
    if (role == QAccessible::NoRole) return nullptr;
    return new ControlAccessible(widget, role);
}

} // namespace

void setAccessibleRole(QWidget *control, QAccessible::Role role) {
    control->setProperty(kRoleProperty, int(role));
}

void hideFromScreenReader(QWidget *control) { control->setProperty(kHiddenProperty, true); }

bool hiddenFromScreenReader(const QWidget *control) {
    return control->property(kHiddenProperty).toBool();
}

void installAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

} // namespace tk
