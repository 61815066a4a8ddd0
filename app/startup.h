#pragma once

namespace app {

// Everything the program needs before its first screen: compiled-in assets,
// bundled fonts and the program icon. Tests call it too.
void initialise();

// Opens the first screen.
void startUp();

} // namespace app
