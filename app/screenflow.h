#pragma once

#include <optional>

namespace app {

enum class Screen { Form1, Form2, Form3, Form4 };

// What a child presses that leaves a screen. Each screen reports its own
// presses; which screen comes next, and what it plays, is the flow's call.
enum class Press {
    Avanti,     // the title picture or the notice line on the title screen
    Istruzioni, // the hare to the instructions
    Info,       // "info"
    Gioca,      // "TANABRILLA" on the instructions
    Ok,         // "OK" on the info screen, or anything that means it
    Indietro,   // "INDIETRO" on the play screen
    TornaACasa, // the hare home, on the title screen and the instructions
    Esci,       // "esci" on the play screen
};

// How the next screen comes to the front.
enum class Arrival {
    Replaces, // it is shown, then the screen left is unloaded
    Over,     // it is shown over the screen left, which stays but takes no input
    Uncovers, // the screen left lay over it: that one goes, and this takes input again
};

// The tunes that fall silent as the move begins.
enum class Silenced {
    None,
    TitleStopped, // the title tune halts; its player stays open until the screen goes
    TitleClosed,  // the title tune halts and its player is released
    PlayClosed,   // the play screen's four players are released, in their order
};

// The tune that starts once the old tunes are silent: the title's starts
// from its beginning, the same whether the title screen was still loaded or
// is loaded by this very start.
enum class Started { None, TitleFromItsBeginning };

// One move between screens: the press on a screen, the screen that comes to
// the front (none: the program ends), how it gets there, and the music.
struct Move {
    Screen from;
    Press press;
    std::optional<Screen> front;
    Arrival arrival = Arrival::Replaces;
    Silenced silenced = Silenced::None;
    Started started = Started::None;
};

// The row of a press on a screen, null for a press that screen does not have.
const Move *moveOf(Screen from, Press press);

} // namespace app
