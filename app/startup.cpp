/*
 * Readies the pictures before any window exists, then opens the title screen either from the
 * command line alone or through the preferences, which also receive each later window choice the
 * stage reports.
 */
#include "app/startup.h"

#include "app/preferences.h"
#include "app/screens.h"
#include "app/warmup.h"
#include "music/player.h"

namespace app {

void initialise(assets::Pictures &pictures) { warmup::beforeTheWindow(pictures); }

void startUp(Screens &screens, const CommandLine &commandLine, Preferences *preferences) {
    warmup::aroundTheFirstFrame(screens.stage(), screens.players().engine(), screens.pictures());
    // Without preferences nothing is remembered, and no school defaults or locks apply.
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
