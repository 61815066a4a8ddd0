#include "toolkit/tooltip.h"

#include "toolkit/inputpath.h"
#include "toolkit/screenface.h"

#include <QCoreApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace tk {

namespace {

// Sees every tool tip request on its way to its control, which shows the tip
// once this has set the font: Qt keeps one font for all tool tips. It keeps
// the face, and stays on the key's path for as long as the application.
class ToolTipZoom : public QObject, public InputHand {
public:
    ToolTipZoom(QObject *owner, const FontSpec &face) : QObject(owner), face(face) {}

    FontSpec face;

    bool take(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        const QFont font = toolTipFont(zoomOf(static_cast<QWidget *>(watched)));
        // Setting it tells every tool tip window there is; only a change is worth it.
        if (QToolTip::font() != font) QToolTip::setFont(font);
        return false;
    }
};

ToolTipZoom *toolTipZoom() {
    if (!QCoreApplication::instance()) return nullptr;
    return dynamic_cast<ToolTipZoom *>(InputPath::ofApplication().at(InputPath::Place::ToolTips));
}

} // namespace

void setToolTipFace(const FontSpec &face) {
    if (ToolTipZoom *zoom = toolTipZoom()) {
        zoom->face = face;
        return;
    }
    if (!QCoreApplication::instance()) return;
    InputPath &path = InputPath::ofApplication();
    path.join(InputPath::Place::ToolTips, &path, new ToolTipZoom(&path, face));
}

QFont toolTipFont(double zoom) {
    const ToolTipZoom *tips = toolTipZoom();
    return tips ? font(tips->face, zoom) : QToolTip::font();
}

} // namespace tk
