#include "app/startup.h"

#include "app/screens.h"
#include "app/version.h"
#include "music/engine.h"
#include "ui/assets/catalogue.h"
#include "ui/layout.h"

#include <QApplication>
#include <QTimer>

#include <chrono>

namespace app {

namespace {
constexpr std::chrono::milliseconds kLongestWaitForTheFirstFrame{500};
} // namespace

void initialise() {
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the desktop match the running windows to the installed menu entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    assets::initialise();
    // The usual zoom, before the window knows its own: most windows open at it.
    assets::drawAheadAt(1.0, ui::picturesShown(1.0));
    QApplication::setWindowIcon(assets::programIcon());
}

void startUp(Screens &screens, const CommandLine &commandLine, QSettings *settings) {
    screens.stage().onZoom = [](double zoom) { assets::drawAheadAt(zoom, ui::picturesShown(zoom)); };
    // The title tune waits for the first frame: loading the synthesizer
    // while the window is built would hold the window up. A window that
    // never gets drawn (opened on a desktop out of sight) still gets its
    // tune.
    const auto beginLoadingMusic = [] {
        if (auto *engine = music::Engine::current()) engine->beginLoading();
    };
    screens.stage().onFirstFrame = beginLoadingMusic;
    QTimer::singleShot(kLongestWaitForTheFirstFrame, &screens.stage(), beginLoadingMusic);
    screens.startUp(
        {.fullScreen = commandLine.fullScreen, .scale = commandLine.scale, .settings = settings});
}

} // namespace app
