#pragma once

#include "app/preferences.h"
#include "music/engine.h"

namespace tk {
class Form;
}

namespace app {

// The music's switch (the M key) and its volume. Off, every tune is silent
// from the next audio block, but the players go on as the screens command
// them, so that turned on again the music is what it would have been.
class MusicSwitch {
public:
    // `preferences` keeps what M changes; nothing keeps it without them.
    MusicSwitch(music::Engine &engine, const MusicStart &start, Preferences *preferences);

    bool isOn() const { return m_on; }
    // M on the screen in front: the music goes off or on, the screen shows
    // it and a screen reader says it. A locked switch does nothing.
    void toggle(tk::Form &front);
    // The screen in front shows, and a screen reader says, whether the music
    // is on: at every M, and at the start when it is off.
    void tellState(tk::Form &front);

private:
    void apply();

    music::Engine &m_engine;
    Preferences *m_preferences;
    bool m_on;
    int m_volume;
    bool m_locked;
};

// The synthesizer's level for a volume of 0 to 100: the square of the
// fraction, so that equal steps sound about equally far apart.
double levelOf(int volume);

} // namespace app
