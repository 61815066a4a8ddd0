#include "toolkit/tooltip.h"

#include "toolkit/control.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

#include <optional>

namespace tk {

namespace {

std::optional<FontSpec> g_face;

// Sees every tool tip request on its way to its control, which shows the tip
// once this has set the font: Qt keeps one font for all tool tips.
class ToolTipZoom : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        const QFont font = toolTipFont(zoomOf(static_cast<QWidget *>(watched)));
        // Setting it tells every tool tip window there is; only a change is worth it.
        if (QToolTip::font() != font) QToolTip::setFont(font);
        return false;
    }
};

} // namespace

void setToolTipFace(const FontSpec &face) {
    g_face = face;
    static bool watching = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (watching || !app) return;
    watching = true;
    app->installEventFilter(new ToolTipZoom(app));
}

QFont toolTipFont(double zoom) { return g_face ? font(*g_face, zoom) : QToolTip::font(); }

} // namespace tk
