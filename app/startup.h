#pragma once

#include "app/commandline.h"

namespace assets {
class Pictures;
}

namespace app {

class Preferences;
class Screens;

// Everything the program needs before its first screen: compiled-in assets,
// bundled fonts, and the pictures of the title screen begun, all in
// `pictures`, which the screens then draw from. Tests call it too.
void initialise(assets::Pictures &pictures);

// Opens the first screen: the title screen, whose load step starts its tune.
// The window opens as the command line asks, or as the preferences have it
// (a school's defaults and locks, the last run); the preferences then keep
// what the player makes of it.
void startUp(Screens &screens, const CommandLine &commandLine = {},
             Preferences *preferences = nullptr);

} // namespace app
