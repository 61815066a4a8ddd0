#include "toolkit/screenreader.h"

#include <QAccessibleEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QtGlobal>

namespace tk {

namespace {

constexpr char kRoleProperty[] = "tkAccessibleRole";
constexpr char kHiddenProperty[] = "tkHiddenFromScreenReader";
constexpr char kScreenProperty[] = "tkSpokenAsScreen";

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// A notification that shows anew for every text: it is never drawn, takes
// no input, and stands behind everything. A notification, not an alert:
// Orca (43, Debian 12's) speaks a notification that shows wherever the
// focus is, and says nothing when an alert shows. It goes again once said,
// so that nothing reads as showing what is long over.
class Announcer : public QWidget {
public:
    explicit Announcer(QWidget *screen) : QWidget(screen) {
        setObjectName(QString::fromLatin1(kAnnouncerName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        setAccessibleRole(this, QAccessible::Notification);
        m_gone.setSingleShot(true);
        m_gone.setInterval(kAnnouncedMs);
        QObject::connect(&m_gone, &QTimer::timeout, this, &QWidget::hide);
        lower();
    }

    void say(const QString &text) {
        hide();
        setAccessibleName(text);
        show();
        lower();
        m_gone.start();
    }

protected:
    void paintEvent(QPaintEvent *) override {}

private:
    QTimer m_gone;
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

void hideFromScreenReader(QWidget *control) { control->setProperty(kHiddenProperty, true); }

bool hiddenFromScreenReader(const QWidget *control) {
    return control->property(kHiddenProperty).toBool();
}

void speakAsScreen(QWidget *window) { window->setProperty(kScreenProperty, true); }

bool spokenAsScreen(const QWidget *window) { return window->property(kScreenProperty).toBool(); }

std::optional<QAccessible::Role> roleSetFor(const QWidget *control) {
    const QVariant set = control->property(kRoleProperty);
    if (!set.isValid()) return std::nullopt;
    return QAccessible::Role(set.toInt());
}

} // namespace tk
