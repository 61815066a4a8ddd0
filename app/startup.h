#pragma once

#include "app/commandline.h"

class QSettings;

namespace app {

class Screens;

// Everything the program needs before its first screen: compiled-in assets,
// bundled fonts and the program icon. Tests call it too.
void initialise();

// Opens the first screen: the title screen, whose load step starts its tune.
// The window opens full screen, or at the command line's zoom of the screens
// as designed, or as the settings remember it from the last run; the settings
// then keep what the player makes of it.
void startUp(Screens &screens, const CommandLine &commandLine = {}, QSettings *settings = nullptr);

} // namespace app
