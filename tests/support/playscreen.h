#pragma once

#include "game/form1.h"
#include "toolkit/form.h"
#include "toolkit/random.h"

// What a play screen made on its own, without the rest of the program, takes
// from a program: a generator of its own, and an end that does what the
// program's does and is remembered for the test to ask.
namespace testsupport {

struct PlayScreenSurroundings {
    tk::Random random;
    bool ended = false;

    game::Form1::Surroundings operator()() {
        return {.random = random, .backToTitle = {}, .endProgram = [this] {
                    ended = true;
                    tk::endProgram();
                }};
    }
};

} // namespace testsupport
