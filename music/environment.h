#pragma once

// What the sound engine sets in the process's environment before any sound:
// how the desktop names its stream, and the console ALSA would print on.

namespace music::detail {

// Sets the desktop's view of the sound in the environment, where the sound
// server's client reads it: before the first connection, and before any
// thread of the engine runs, since the environment is read unguarded.
void introduceToTheDesktop();

// Sends ALSA's own error lines to the log instead of the console: a machine
// without a sound card prints nothing. On the worker, once FluidSynth has
// brought ALSA's library in and before any driver is opened.
void quietenAlsa();

} // namespace music::detail
