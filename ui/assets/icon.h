#pragma once

#include <QIcon>

namespace assets {

// The program icon drawn at 16, 32, 48 and 256 pixels.
QIcon programIcon();

} // namespace assets
