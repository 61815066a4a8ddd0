#pragma once

// Hearing the players without a sound card, for tests only.
//
// Call useOfflineOutput() before the first Player is created: the engine then
// opens no audio device, and time stands still for the players until
// renderSeconds() advances it. Each rendered slice of audio is followed by
// the delivery of the GUI thread's posted events, so notify() and looping
// react between slices much as they would while the sound card plays.

#include <QString>

#include <vector>

namespace music::testing {

// Must precede the first Player of the program.
void useOfflineOutput();

// Replaces the SoundFont search with this one file; a missing file means no
// SoundFont at all. Must precede the first Player of the program.
void useSoundFont(const QString &path);

// Waits for the engine to finish starting and hands its result to the GUI
// thread. True when there is a synthesizer to hear.
bool waitUntilReady();

// Advances the synthesizer and every player by `seconds` and returns what
// came out, left and right mixed to one channel. Silence when there is no
// synthesizer or the output is closed; nothing at all unless
// useOfflineOutput() was called.
std::vector<float> renderSeconds(double seconds);

int sampleRate();

// Whether the engine holds its audio output open: from a play until every
// tune has ended or halted and the last sound has died away. Offline it tells
// whether renderSeconds() advances the synthesizer, which it does only then.
bool outputOpen();

} // namespace music::testing
