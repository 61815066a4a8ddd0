#include "music/pulsestream.h"

#include "music/library.h"

// Types and constants only: the library itself is loaded at run time.
#include <pulse/pulseaudio.h>

#include <algorithm>

#include <sys/time.h>

namespace music::detail {

namespace {

// Every function of the client library the stream calls.
#define TANABRILLA_PULSE_FUNCTIONS(X)                                                              \
    X(pa_threaded_mainloop_new)                                                                    \
    X(pa_threaded_mainloop_free)                                                                   \
    X(pa_threaded_mainloop_start)                                                                  \
    X(pa_threaded_mainloop_stop)                                                                   \
    X(pa_threaded_mainloop_lock)                                                                   \
    X(pa_threaded_mainloop_unlock)                                                                 \
    X(pa_threaded_mainloop_wait)                                                                   \
    X(pa_threaded_mainloop_signal)                                                                 \
    X(pa_threaded_mainloop_get_api)                                                                \
    X(pa_context_new)                                                                              \
    X(pa_context_unref)                                                                            \
    X(pa_context_connect)                                                                          \
    X(pa_context_disconnect)                                                                       \
    X(pa_context_get_state)                                                                        \
    X(pa_context_set_state_callback)                                                               \
    X(pa_stream_new)                                                                               \
    X(pa_stream_unref)                                                                             \
    X(pa_stream_connect_playback)                                                                  \
    X(pa_stream_disconnect)                                                                        \
    X(pa_stream_get_state)                                                                         \
    X(pa_stream_set_state_callback)                                                                \
    X(pa_stream_set_write_callback)                                                                \
    X(pa_stream_begin_write)                                                                       \
    X(pa_stream_write)                                                                             \
    X(pa_stream_flush)                                                                             \
    X(pa_operation_unref)

struct PulseApi {
    TANABRILLA_PULSE_FUNCTIONS(TANABRILLA_LIBRARY_FUNCTION)

    bool load() {
        const auto found = Library::load({{QStringLiteral("pulse"), 0}}); // libpulse.so.0
        if (!found) return false;
        const Library &library = *found;
        bool complete = true;
        TANABRILLA_PULSE_FUNCTIONS(TANABRILLA_LIBRARY_RESOLVE)
        return complete;
    }
};

const PulseApi *pulseApi() {
    static PulseApi table;
    static const bool loaded = table.load();
    return loaded ? &table : nullptr;
}

constexpr std::size_t kFrameBytes = 2 * sizeof(float);
// The server asks for a block and the few frames its clock has drifted by,
// or for two blocks at the start: each request is rendered in one go.
constexpr int kBlocksAtOnce = 4;

// How often a thread that waits for the server looks whether it should give
// up; the server's answers wake it at once.
constexpr std::chrono::milliseconds kLookAgain{20};

// The client library's timers count in the wall clock's time of day.
timeval after(std::chrono::milliseconds wait) {
    timeval when{};
    gettimeofday(&when, nullptr);
    const long long us = when.tv_usec + std::chrono::microseconds(wait).count();
    when.tv_sec += static_cast<time_t>(us / 1000000);
    when.tv_usec = static_cast<suseconds_t>(us % 1000000);
    return when;
}

} // namespace

struct PulseStream::Handles {
    const PulseApi *pa = nullptr;
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
};

struct PulseCallbacks {
    // Any change of state wakes the thread that waits for the connection,
    // and tells a stream that has played whether it still can.
    static void contextChanged(pa_context *, void *self) { changed(self); }
    static void streamChanged(pa_stream *, void *self) { changed(self); }
    static void changed(void *self) {
        auto *stream = static_cast<PulseStream *>(self);
        stream->checkAlive();
        pulseApi()->pa_threaded_mainloop_signal(stream->m_handles->loop, 0);
    }
    static void write(pa_stream *, std::size_t bytes, void *self) {
        static_cast<PulseStream *>(self)->fill(bytes);
    }
    static void lookAgain(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *loop) {
        pulseApi()->pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
        const timeval next = after(kLookAgain);
        api->time_restart(event, &next);
    }
};

PulseStream::PulseStream(Render render, Lost lost, int blockFrames)
    : m_render(std::move(render)), m_lost(std::move(lost)), m_handles(std::make_unique<Handles>()),
      m_capacity(kBlocksAtOnce * blockFrames),
      m_left(std::make_unique<float[]>(static_cast<std::size_t>(m_capacity))),
      m_right(std::make_unique<float[]>(static_cast<std::size_t>(m_capacity))) {}

std::unique_ptr<PulseStream> PulseStream::open(const Opening &how, Render render, Lost lost) {
    const PulseApi *pa = pulseApi();
    if (!pa) return nullptr;
    std::unique_ptr<PulseStream> out(
        new PulseStream(std::move(render), std::move(lost), how.blockFrames));
    Handles &h = *out->m_handles;
    h.pa = pa;
    if (!(h.loop = pa->pa_threaded_mainloop_new())) return nullptr;
    // The name and the icon come from the environment, set by the engine.
    pa_mainloop_api *api = pa->pa_threaded_mainloop_get_api(h.loop);
    h.context = pa->pa_context_new(api, "Tanabrilla");
    if (!h.context) return nullptr;
    pa->pa_context_set_state_callback(h.context, &PulseCallbacks::contextChanged, out.get());
    const auto flags = how.mayStartServer ? PA_CONTEXT_NOFLAGS : PA_CONTEXT_NOAUTOSPAWN;
    if (pa->pa_context_connect(h.context, nullptr, flags, nullptr) < 0 ||
        pa->pa_threaded_mainloop_start(h.loop) < 0)
        return nullptr;

    pa->pa_threaded_mainloop_lock(h.loop);
    // Wakes this thread now and then, so that it can give up on a server
    // that does not answer.
    const timeval first = after(kLookAgain);
    pa_time_event *look = api->time_new(api, &first, &PulseCallbacks::lookAgain, h.loop);
    const auto deadline = std::chrono::steady_clock::now() + how.patience;
    const auto waitedEnough = [&how, deadline] {
        return (how.giveUp && how.giveUp->load()) || std::chrono::steady_clock::now() > deadline;
    };
    bool ready = false;
    for (pa_context_state_t s; PA_CONTEXT_IS_GOOD(s = pa->pa_context_get_state(h.context));) {
        if ((ready = s == PA_CONTEXT_READY) || waitedEnough()) break;
        pa->pa_threaded_mainloop_wait(h.loop);
    }
    if (ready) {
        const pa_sample_spec samples{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(how.sampleRate), 2};
        h.stream = pa->pa_stream_new(h.context, "Tanabrilla", &samples, nullptr);
        ready = h.stream != nullptr;
    }
    if (ready) {
        // One block buffered while the next is asked for, and asked for
        // whole: a play is heard at most one block later, and each block
        // wakes the client thread once.
        const auto block = static_cast<uint32_t>(how.blockFrames * kFrameBytes);
        const pa_buffer_attr attr{static_cast<uint32_t>(-1), 2 * block, block, block,
                                  static_cast<uint32_t>(-1)};
        pa->pa_stream_set_state_callback(h.stream, &PulseCallbacks::streamChanged, out.get());
        pa->pa_stream_set_write_callback(h.stream, &PulseCallbacks::write, out.get());
        ready = pa->pa_stream_connect_playback(h.stream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr,
                                               nullptr) == 0;
        for (pa_stream_state_t s;
             ready && PA_STREAM_IS_GOOD(s = pa->pa_stream_get_state(h.stream));) {
            if (s == PA_STREAM_READY || waitedEnough()) break;
            pa->pa_threaded_mainloop_wait(h.loop);
        }
        ready = ready && pa->pa_stream_get_state(h.stream) == PA_STREAM_READY;
    }
    if (look) api->time_free(look);
    // From here a failure of the server is a loss to report.
    out->m_playing = ready;
    pa->pa_threaded_mainloop_unlock(h.loop);
    if (!ready) return nullptr;
    return out;
}

PulseStream::~PulseStream() {
    Handles &h = *m_handles;
    if (!h.loop) return;
    // Joins the client thread; from here the handles are ours alone, and
    // the disconnection below is ours, not a loss.
    h.pa->pa_threaded_mainloop_stop(h.loop);
    m_playing = false;
    if (h.stream) {
        h.pa->pa_stream_disconnect(h.stream);
        h.pa->pa_stream_unref(h.stream);
    }
    if (h.context) {
        h.pa->pa_context_disconnect(h.context);
        h.pa->pa_context_unref(h.context);
    }
    h.pa->pa_threaded_mainloop_free(h.loop);
}

void PulseStream::dropQueued() {
    Handles &h = *m_handles;
    if (!h.loop || !h.stream) return;
    h.pa->pa_threaded_mainloop_lock(h.loop);
    // Asynchronous: nothing here waits for the server's answer.
    if (pa_operation *flushing = h.pa->pa_stream_flush(h.stream, nullptr, nullptr))
        h.pa->pa_operation_unref(flushing);
    h.pa->pa_threaded_mainloop_unlock(h.loop);
}

void PulseStream::checkAlive() {
    if (!m_playing) return;
    const PulseApi &pa = *m_handles->pa;
    const bool alive =
        PA_CONTEXT_IS_GOOD(pa.pa_context_get_state(m_handles->context)) &&
        (!m_handles->stream || PA_STREAM_IS_GOOD(pa.pa_stream_get_state(m_handles->stream)));
    if (alive) return;
    m_playing = false;
    if (m_lost) m_lost();
}

void PulseStream::fill(std::size_t bytes) {
    const PulseApi &pa = *m_handles->pa;
    pa_stream *stream = m_handles->stream;
    while (bytes >= kFrameBytes) {
        void *data = nullptr;
        std::size_t size = bytes;
        if (pa.pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
        const int frames = static_cast<int>(
            std::min({size / kFrameBytes, bytes / kFrameBytes, std::size_t(m_capacity)}));
        if (frames == 0) return;
        m_render(frames, m_left.get(), m_right.get());
        auto *out = static_cast<float *>(data);
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = m_left[i];
            out[2 * i + 1] = m_right[i];
        }
        const std::size_t written = std::size_t(frames) * kFrameBytes;
        if (pa.pa_stream_write(stream, data, written, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        bytes -= written;
    }
}

} // namespace music::detail
