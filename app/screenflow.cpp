#include "app/screenflow.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

constexpr std::nullopt_t kProgramEnds = std::nullopt;

// From the title screen a child goes anywhere; from the instructions only on
// into the game or home; from the info screen only back to the title. Every
// way from the title screen to another silences its tune, and every way back
// starts it again from its beginning.
constexpr std::array kFlow{
    Move{Screen::Form2, Press::Avanti, Screen::Form1, Arrival::Replaces, Silenced::TitleStopped},
    Move{Screen::Form2, Press::Istruzioni, Screen::Form3, Arrival::Replaces, Silenced::TitleClosed},
    Move{Screen::Form2, Press::Info, Screen::Form4, Arrival::Over, Silenced::TitleClosed},
    Move{Screen::Form2, Press::TornaACasa, kProgramEnds},
    Move{Screen::Form3, Press::Gioca, Screen::Form1, Arrival::Replaces},
    Move{Screen::Form3, Press::TornaACasa, kProgramEnds},
    Move{Screen::Form4, Press::Ok, Screen::Form2, Arrival::Uncovers, Silenced::None,
         Started::TitleFromItsBeginning},
    Move{Screen::Form1, Press::Indietro, Screen::Form2, Arrival::Replaces, Silenced::PlayClosed,
         Started::TitleFromItsBeginning},
    Move{Screen::Form1, Press::Esci, kProgramEnds},
};

} // namespace

const Move *moveOf(Screen from, Press press) {
    const auto row = std::ranges::find_if(
        kFlow, [&](const Move &move) { return move.from == from && move.press == press; });
    return row == kFlow.end() ? nullptr : &*row;
}

} // namespace app
