#pragma once

#include <QStringList>

namespace assets {

// Loads the fonts bundled in the program's resources, maps the layouts' font
// names to them and gives the desktop's texts and the tool tips the dialog
// face. Once per process, after the QGuiApplication exists, before any screen
// is built: the pictures service does it (Pictures::setUp()). Returns the
// families loaded.
QStringList loadBundledFonts();

} // namespace assets
