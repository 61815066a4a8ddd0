#pragma once

#include "app/commandline.h"

namespace app {

class Screens;

// Everything the program needs before its first screen: compiled-in assets,
// bundled fonts and the program icon. Tests call it too.
void initialise();

// Opens the first screen: the title screen, whose load step starts its tune.
// The command line's window choices (full screen, scale) arrive here.
void startUp(Screens &screens, const CommandLine &commandLine = {});

} // namespace app
