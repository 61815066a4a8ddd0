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

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace music::detail {

class PulseStream {
public:
    // Fills both channels with `frames` frames; on the client thread.
    using Render = std::function<void(int frames, float *left, float *right)>;

    // Called once, on the client thread, when the server goes away or drops
    // the stream after it has played: no block is asked for after it.
    using Lost = std::function<void()>;

    struct Opening {
        int sampleRate = 44100;
        int blockFrames = 1024;
        // A frozen server accepts the connection and never answers; a server
        // that is not there is not started for us.
        std::chrono::milliseconds patience{5000};
        bool mayStartServer = true;
        // Checked while the server is waited for: set, the opening gives up.
        const std::atomic<bool> *giveUp = nullptr;
    };

    // Connects to the sound server and starts asking for blocks of
    // `blockFrames`, at most one block ahead. Nothing when the library is
    // missing, no server answers in time, or `giveUp` is set meanwhile.
    static std::unique_ptr<PulseStream> open(const Opening &how, Render render, Lost lost);

    // Returns once the client thread has stopped: no render runs after it.
    ~PulseStream();

    // Lets go of what the server holds and has not played yet (two blocks
    // at most), so that the next block rendered is heard next: a change of
    // level is heard at once. Not on the client thread.
    void dropQueued();

    PulseStream(const PulseStream &) = delete;
    PulseStream &operator=(const PulseStream &) = delete;

private:
    struct Handles;
    friend struct PulseCallbacks;
    PulseStream(Render render, Lost lost, int blockFrames);
    void fill(std::size_t bytes); // on the client thread, with the server's lock
    void checkAlive();            // likewise

    Render m_render;
    Lost m_lost;
    bool m_playing = false; // from ready until lost: a failure then is a loss
    std::unique_ptr<Handles> m_handles;
    int m_capacity; // frames rendered at once, at most
    std::unique_ptr<float[]> m_left, m_right;
};

} // namespace music::detail
