#pragma once

namespace app {

class Screens;

// Everything the program needs before its first screen: compiled-in assets,
// bundled fonts and the program icon. Tests call it too.
void initialise();

// Opens the first screen: the title screen, whose load step starts its tune.
void startUp(Screens &screens);

} // namespace app
