#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace icons {

// The program's icon drawn from its vector source at size x size pixels,
// transparent around it; a null image if the source cannot be read.
QImage render(const QString &svgPath, int size);

// A Windows icon file holding every image as PNG, as Windows has read them
// since Vista. Images must be square, 1 to 256 pixels.
QByteArray icoFile(const QList<QImage> &images);

// A macOS icon file from the 16..1024 pixel renderings it names by type.
QByteArray icnsFile(const QString &svgPath);

} // namespace icons
