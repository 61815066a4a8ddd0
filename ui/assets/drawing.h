#pragma once

#include "ui/assets/catalogue.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <string_view>

// How the pictures, cursors and icon are drawn from the program's resources;
// what keeps the drawings is the pictures service (pictures.h).
namespace assets {

// Registers the compiled-in resources. Qt registers the same data once
// however often it is asked, so every way to a resource asks first: a
// forgotten set-up must not turn every picture blank.
void registerResources();

QString resourcePath(std::string_view file);

// The display's pixel ratio, 1 without one.
qreal renderRatio();

// Rounded to the nearest pixel, not up, so that dividing by the ratio again
// gives back the logical size even on fractional ratios such as 1.25.
QSize deviceSize(QSize logical, qreal ratio);

// A drawing at `logical` pixels on a display of `ratio`.
QImage renderSvg(const QString &path, QSize logical, qreal ratio, bool transparent);

// The pixel format every drawing of the picture has: one kept in another
// would show black where the picture is transparent.
QImage::Format formatOf(PictureId id);

// The picture drawn afresh at `device` pixels.
QImage draw(PictureId id, QSize device);

} // namespace assets
