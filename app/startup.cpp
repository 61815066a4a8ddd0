#include "app/startup.h"

#include "app/screens.h"
#include "ui/assets/catalogue.h"

#include <QApplication>

namespace app {

void initialise() {
    assets::initialise();
    QApplication::setWindowIcon(assets::programIcon());
}

void startUp(Screens &screens, bool fullScreen, std::optional<double> scale, QSettings *settings) {
    screens.stage().onZoom = [](double zoom) { assets::drawAheadAt(zoom); };
    screens.startUp({.fullScreen = fullScreen, .scale = scale, .settings = settings});
}

} // namespace app
