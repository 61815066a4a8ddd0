#include "app/startup.h"

#include "app/preferences.h"
#include "app/screens.h"
#include "app/version.h"
#include "music/engine.h"
#include "music/player.h"
#include "ui/assets/catalogue.h"
#include "ui/layout.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace app {

namespace {

constexpr std::chrono::milliseconds kLongestWaitForTheFirstFrame{500};

// Every picture as the screens show it at `zoom`, the title screen's, which
// the first frame needs, first.
void drawAhead(double zoom) {
    std::vector<assets::ShownPicture> shown = ui::picturesShown(ui::form2Layout(), zoom);
    const std::size_t title = shown.size();
    for (const ui::ScreenLayout *later :
         {&ui::form1Layout(), &ui::form3Layout(), &ui::form4Layout()}) {
        const auto more = ui::picturesShown(*later, zoom);
        shown.insert(shown.end(), more.begin(), more.end());
    }
    assets::drawAheadAt(zoom, std::move(shown), title);
}

} // namespace

void initialise() {
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    // Lets the desktop match the running windows to the installed menu entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    // First, so that the second core draws while this one loads the fonts;
    // at the usual zoom, before the window knows its own: most windows open
    // at it.
    drawAhead(1.0);
    assets::initialise();
}

void startUp(Screens &screens, const CommandLine &commandLine, Preferences *preferences) {
    screens.stage().onZoom = drawAhead;
    // What the first frame does not need waits for it; a window that never
    // gets drawn (opened on a desktop out of sight) gets it all the same.
    const auto afterFirstFrame = [done = std::make_shared<bool>(false), &screens] {
        if (std::exchange(*done, true)) return;
        assets::firstFrameIsOut();
        // Loading the synthesizer while the window is built would hold the
        // window up: the title tune starts a moment after the window shows.
        if (auto *engine = screens.players().engine()) engine->beginLoading();
        // Drawn in four sizes, which the first frame can do without.
        QApplication::setWindowIcon(assets::programIcon());
    };
    screens.stage().onFirstFrame = afterFirstFrame;
    QTimer::singleShot(kLongestWaitForTheFirstFrame, &screens.stage(), afterFirstFrame);
    if (!preferences) {
        screens.startUp({.fullScreen = commandLine.fullScreen, .scale = commandLine.scale});
        return;
    }
    screens.stage().onChosen = [preferences](const tk::StageChoice &choice) {
        preferences->remember(choice);
    };
    screens.startUp(preferences->stageStart(commandLine));
}

} // namespace app
