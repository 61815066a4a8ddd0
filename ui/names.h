#pragma once

#include <QString>

namespace ui {

// The name of one control of a numbered series, as the layouts give it and
// the screens look it up: numbered("Image", 7) is "Image7".
inline QString numbered(const char *kind, int number) {
    return QString::fromLatin1(kind) + QString::number(number);
}

} // namespace ui
