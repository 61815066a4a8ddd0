#pragma once

// Hearing the players without a sound card, for tests only.
//
// A test owns an engine made with `Engine::Output::Offline`: the engine then
// opens no audio device, and time stands still for the players until
// renderSeconds() advances it. Each rendered slice of audio is followed by
// the delivery of the GUI thread's posted events, so notify() and looping
// react between slices much as they would while the sound card plays.

#include <vector>

namespace music {
class Engine;
}

namespace music::testing {

// Waits for the engine to finish loading and hands its result to the GUI
// thread. True when there is a synthesizer to hear.
bool waitUntilReady(Engine &engine);

// Advances the synthesizer and every player by `seconds` and returns what
// came out, left and right mixed to one channel. Silence when there is no
// synthesizer or the output is closed; nothing at all unless the engine is
// offline.
std::vector<float> renderSeconds(Engine &engine, double seconds);

} // namespace music::testing
