#include "toolkit/accessible.h"

#include "toolkit/box.h"
#include "toolkit/control.h"
#include "toolkit/gridcursor.h"
#include "toolkit/label.h"
#include "toolkit/shape.h"

#include <QAccessibleWidget>
#include <QtGlobal>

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

private:
    Control<QWidget> *control() const { return dynamic_cast<Control<QWidget> *>(widget()); }
};

QAccessible::Role defaultRole(QObject *object) {
    if (dynamic_cast<Label *>(object)) return QAccessible::StaticText;
    if (dynamic_cast<Box *>(object)) return QAccessible::StaticText;
    if (dynamic_cast<Control<QWidget> *>(object) || dynamic_cast<Shape *>(object))
        return QAccessible::Graphic;
    if (dynamic_cast<GridCursor *>(object)) return QAccessible::Button;
    return QAccessible::NoRole;
}

QAccessibleInterface *factory(const QString &, QObject *object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant set = object->property(kRoleProperty);
    const QAccessible::Role role =
        set.isValid() ? QAccessible::Role(set.toInt()) : defaultRole(object);
    if (role == QAccessible::NoRole) return nullptr;
    return new ControlAccessible(static_cast<QWidget *>(object), role);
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
