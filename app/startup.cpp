#include "app/startup.h"

#include "app/screens.h"
#include "app/version.h"
#include "music/engine.h"
#include "ui/assets/catalogue.h"
#include "ui/layout.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <memory>
#include <utility>

namespace app {

namespace {
constexpr std::chrono::milliseconds kLongestWaitForTheFirstFrame{500};
} // namespace

void initialise() {
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the desktop match the running windows to the installed menu entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    // First, so that the second core draws while this one loads the fonts;
    // at the usual zoom, before the window knows its own: most windows open
    // at it.
    assets::drawAheadAt(1.0, ui::picturesShown(1.0));
    assets::initialise();
}

void startUp(Screens &screens, const CommandLine &commandLine, QSettings *settings) {
    screens.stage().onZoom = [](double zoom) { assets::drawAheadAt(zoom, ui::picturesShown(zoom)); };
    // What the first frame does not need waits for it; a window that never
    // gets drawn (opened on a desktop out of sight) gets it all the same.
    const auto afterFirstFrame = [done = std::make_shared<bool>(false)] {
        if (std::exchange(*done, true)) return;
        // Loading the synthesizer while the window is built would hold the
        // window up: the title tune starts a moment after the window shows.
        if (auto *engine = music::Engine::current()) engine->beginLoading();
        // Every size of the icon goes to the window system, and the window
        // manager reads them all, before it maps the window.
        QApplication::setWindowIcon(assets::programIcon());
    };
    screens.stage().onFirstFrame = afterFirstFrame;
    QTimer::singleShot(kLongestWaitForTheFirstFrame, &screens.stage(), afterFirstFrame);
    screens.startUp(
        {.fullScreen = commandLine.fullScreen, .scale = commandLine.scale, .settings = settings});
}

} // namespace app
