#pragma once

#include "app/commandline.h"
#include "app/musicswitch.h"
#include "app/preferences.h"
#include "app/screens.h"
#include "music/engine.h"
#include "music/player.h"
#include "ui/assets/pictures.h"

#include <QSettings>

namespace app {

// The whole program as it runs for a child: the sound engine and its switch,
// the settings that remember the window and the music, and the screens on
// their stage, started as the command line asks. main() makes one; tests
// make one to play the game as it is assembled, not a screen built alone.
class Program {
public:
    explicit Program(const CommandLine &commandLine = {},
                     music::Engine::Output output = music::Engine::Output::Device);
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Screens &screens() { return m_screens; }
    MusicSwitch &music() { return m_music; }
    music::Engine &engine() { return m_sound; }

private:
    // In this order: the engine outlives the players of every screen; the
    // pictures outlive every screen that shows them, and they and the fonts
    // are ready before the first control is made.
    music::Engine m_sound;
    assets::Pictures m_pictures;
    bool m_initialised;
    QSettings m_settings; // the window's last state, per user
    QSettings m_school;   // the machine's defaults and locks
    Preferences m_preferences;
    MusicSwitch m_music; // before the first tune plays
    music::Players m_players{&m_sound};
    Screens m_screens{m_players, m_pictures};
};

} // namespace app
