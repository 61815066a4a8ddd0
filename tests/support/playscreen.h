#pragma once

#include "game/form1.h"
#include "music/player.h"
#include "toolkit/form.h"
#include "toolkit/random.h"
#include "ui/assets/pictures.h"

// What a play screen made on its own, without the rest of the program, takes
// from a program: a generator of its own, players that sound through the
// test's engine if it has one, the test's pictures, and an end that does what
// the program's does and is remembered for the test to ask.
namespace testsupport {

struct PlayScreenSurroundings {
    explicit PlayScreenSurroundings(assets::Pictures &pictures, music::Engine *sound = nullptr)
        : players(sound), pictures(pictures) {}

    tk::Random random;
    music::Players players;
    assets::Pictures &pictures;
    bool ended = false;

    game::Form1::Surroundings operator()() {
        return {.random = random,
                .players = players,
                .backToTitle = {},
                .endProgram =
                    [this] {
                        ended = true;
                        tk::endProgram();
                    },
                .pictures = pictures};
    }
};

} // namespace testsupport
