#pragma once

// Hearing the players without a sound card, for tests only.
//
// A test owns an engine made with `Engine::Output::Offline`: the engine then
// opens no audio device, and time stands still for the players until
// renderSeconds() advances it. Each rendered slice of audio is followed by
// the delivery of the GUI thread's posted events, so notify() and looping
// react between slices much as they would while the sound card plays. Every
// function here works on the engine of the moment, which must exist.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace music {
class Engine;
}

namespace music::testing {

// The engine of the moment, while its owner keeps it; else nothing.
Engine *currentEngine();

// Waits for the engine to finish loading and hands its result to the GUI
// thread. True when there is a synthesizer to hear.
bool waitUntilReady();

// Advances the synthesizer and every player by `seconds` and returns what
// came out, left and right mixed to one channel. Silence when there is no
// synthesizer or the output is closed; nothing at all unless the engine is
// offline.
std::vector<float> renderSeconds(double seconds);

int sampleRate();

// Whether the engine holds its audio output open: from a play until every
// tune has ended or halted and the last sound has died away. Offline it tells
// whether renderSeconds() advances the synthesizer, which it does only then.
bool outputOpen();

// The audio output the engine opened last: "own PulseAudio stream", or the
// name of one of the synthesizer's drivers ("alsa", "wasapi"...); empty
// until one opens.
QString outputName();

// A setting of the synthesizer as text; nothing before loading, without a
// synthesizer, or for a setting it does not know.
std::optional<QString> setting(const char *name);

// Shows every block that goes to the audio device, on the audio thread, as
// it goes; nothing stops it. For the benchmarks' ears.
using OutputWatch = void (*)(const float *left, const float *right, int frames);
void watchOutput(OutputWatch watch);

// Has the engines load the FluidSynth library under these names instead of
// the usual ones: a name that loads nothing, or a library without
// FluidSynth's functions, stands for a machine without FluidSynth. Only before
// the process's first engine, which loads the library for the whole process.
void loadFluidSynthAs(const QStringList &names);

} // namespace music::testing
