#pragma once

#include "ui/assets/catalogue.h"

#include <QByteArray>

#include <vector>

namespace assets {
class Pictures;
}
namespace music {
class Engine;
}
namespace tk {
class Stage;
}

// What the program does to get its first frame out soon, and what it leaves
// until that frame is out; warmup.cpp tells it in the order it happens.
namespace app::warmup {

// Before the first window: what every screen needs (fonts, resources) and
// the title screen's pictures at the usual zoom, begun on the other cores.
void beforeTheWindow(assets::Pictures &pictures);

// Hooks into the stage before it opens: pictures drawn ahead at each zoom the
// window jumps to, and the rest of the work once its first frame is out, the
// loading of the engine's synthesizer (if there is one) among it.
void aroundTheFirstFrame(tk::Stage &stage, music::Engine *engine, assets::Pictures &pictures);

// What marks a kept picture as drawn by this build.
QByteArray picturesBuild();
// Every picture as the four screens show it at `zoom`, the title screen's
// first, in the order they are painted.
std::vector<assets::ShownPicture> picturesShownAt(double zoom);

} // namespace app::warmup
