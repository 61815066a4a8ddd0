#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace icons {

// The program's icon drawn from its vector source at size x size pixels,
// transparent around it; a null image if the source cannot be read.
QImage render(const QString &svgPath, int size);

// The same from an icon drawn more than once: small sizes can have drawings
// of their own, simpler and on their pixel grid. The drawing whose view box
// is exactly size units wide is used, else the widest one; a null image if
// any drawing cannot be read.
QImage render(const QStringList &svgPaths, int size);

// A Windows icon file holding every image as PNG, as Windows has read them
// since Vista. Images must be square, 1 to 256 pixels.
QByteArray icoFile(const QList<QImage> &images);

// A macOS icon file from the 16..1024 pixel renderings it names by type.
QByteArray icnsFile(const QStringList &svgPaths);

} // namespace icons
