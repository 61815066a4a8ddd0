#include "ui/assets/icon.h"

#include "ui/assets/drawing.h"

#include <QPixmap>

namespace assets {

QIcon programIcon() {
    QIcon icon;
    const QString path = resourcePath("iconaProgramma.svg");
    // One drawing for every size: small sizes are rendered afresh rather than
    // scaled down from a big bitmap, so their lines stay sharp.
    for (int side : {16, 32, 48, 256}) {
        const QSize size(side, side);
        icon.addPixmap(QPixmap::fromImage(renderSvg(path, size, 1.0, true)));
    }
    return icon;
}

} // namespace assets
