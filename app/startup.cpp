#include "app/startup.h"

#include "app/screens.h"
#include "app/version.h"
#include "ui/assets/catalogue.h"

#include <QApplication>

namespace app {

void initialise() {
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the desktop match the running windows to the installed menu entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    assets::initialise();
    QApplication::setWindowIcon(assets::programIcon());
}

void startUp(Screens &screens, const CommandLine &commandLine, QSettings *settings) {
    screens.stage().onZoom = [](double zoom) { assets::drawAheadAt(zoom); };
    screens.startUp(
        {.fullScreen = commandLine.fullScreen, .scale = commandLine.scale, .settings = settings});
}

} // namespace app
