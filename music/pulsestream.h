#pragma once

// A playback stream of our own on the PulseAudio sound server, used on Linux
// in place of the synthesizer's driver there. That driver hands each block
// from its audio thread to the server's client thread and back, and lets the
// server ask for a quarter of a block at a time: several wake-ups of two
// threads per block, which cost more than the synthesis itself. Here the
// client thread renders each block itself, when the server asks for it, and
// the server asks for one whole block at a time.
//
// The library is loaded when the first stream opens, not linked.

#include <cstddef>
#include <functional>
#include <memory>

namespace music::detail {

class PulseStream {
public:
    // Fills both channels with `frames` frames; on the client thread.
    using Render = std::function<void(int frames, float *left, float *right)>;

    // Connects to the sound server and starts asking for blocks of
    // `blockFrames`, at most one block ahead. Nothing when the library is
    // missing or no server answers.
    static std::unique_ptr<PulseStream> open(int sampleRate, int blockFrames, Render render);

    // Returns once the client thread has stopped: no render runs after it.
    ~PulseStream();

    PulseStream(const PulseStream &) = delete;
    PulseStream &operator=(const PulseStream &) = delete;

private:
    struct Handles;
    friend struct PulseCallbacks;
    PulseStream(Render render, int blockFrames);
    void fill(std::size_t bytes); // on the client thread, with the server's lock

    Render m_render;
    std::unique_ptr<Handles> m_handles;
    int m_capacity; // frames rendered at once, at most
    std::unique_ptr<float[]> m_left, m_right;
};

} // namespace music::detail
