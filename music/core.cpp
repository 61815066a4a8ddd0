#include "music/core.h"

#include "music/environment.h"
#include "music/log.h"
#include "music/soundfont.h"

#if defined(TANABRILLA_PULSE_STREAM)
#include "music/pulsestream.h"
#endif

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <utility>

namespace music::detail {

#if !defined(TANABRILLA_PULSE_STREAM)
// Never made where the game has no stream of its own.
class PulseStream {};
#endif

namespace {

// The outputs tried, in order. The synthesizer's drivers are named
// explicitly: left to itself it would pick the first it was built with, which
// on Linux may be JACK and may try to start a JACK server.
const QString kOwnStream = QStringLiteral("own PulseAudio stream");

QStringList audioOutputs() {
#if defined(Q_OS_WIN)
    return {QStringLiteral("wasapi"), QStringLiteral("dsound"), QStringLiteral("waveout")};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("coreaudio")};
#elif defined(TANABRILLA_PULSE_STREAM)
    // The synthesizer's own PulseAudio driver would fail where ours does.
    return {kOwnStream, QStringLiteral("alsa")};
#else
    return {QStringLiteral("pulseaudio"), QStringLiteral("alsa")};
#endif
}

// Below half the step of sixteen-bit output nothing can be heard.
constexpr float kInaudible = 1.0f / 65536.0f;
// A change of level glides over this many frames, 1.5 ms at 44.1 kHz.
constexpr int kGlideFrames = 64;
// How long the output stays open once all is quiet: it spans the moment
// between a looping tune's end and its restart from the GUI thread.
constexpr double kLinger = 0.25;

// While the output is lost: how often the worker renders in its place, and
// how often it looks for a server again.
constexpr std::chrono::milliseconds kKeepTimeEvery{20};
constexpr std::chrono::milliseconds kLookForAServerEvery{500};

} // namespace

EngineCore::EngineCore(Engine::Options options)
    : offline(options.output == Engine::Output::Offline), soundFonts(std::move(options.soundFonts)),
      fluidSynthNames(std::move(options.fluidSynthNames)),
      watchOutput(std::move(options.watchOutput)), go(options.start == Engine::Start::Now) {}

EngineCore::~EngineCore() = default;

void EngineCore::run() {
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return go || state == State::Ending; });
    }
    // Built outside the lock: nothing else sees it until it is published.
    std::unique_ptr<Synth> built;
    QString font;
    if (!ending) {
        if (!loadFluidSynth(fluidSynthNames)) {
            qCWarning(lcMusic, "Tanabrilla plays no music: the FluidSynth library is missing.");
        } else {
            quietenAlsa(); // a machine without a sound card prints nothing
            built = Synth::make();
        }
    }
    if (built) {
        const QStringList candidates =
            soundFonts.isEmpty() ? soundFontCandidates(programDir) : soundFonts;
        font = loadSoundFont(candidates,
                             [&built](const QString &file) { return built->loadSoundFont(file); });
    }
    const int rate = built ? built->sampleRate() : 44100;

    std::unique_lock guard(lock);
    if (state != State::Ending) {
        soundFont = font;
        sampleRate = rate;
        if (font.isEmpty()) {
            state = State::NoSynth;
        } else {
            // The synthesizer goes to the players before any output is tried,
            // so that the first block the output asks for already carries the
            // title tune. The output is opened at once to find a driver that
            // works; if nothing plays, it is let go after the usual quiet
            // spell.
            synth = std::move(built);
            state = State::Ready;
            outputWanted = !offline;
        }
        changed.notify_all();
        if (owner) QMetaObject::invokeMethod(owner, &Engine::started, Qt::QueuedConnection);
    }

    while (state != State::Ending) {
        if (lost) {
            changed.wait_for(guard, kKeepTimeEvery,
                             [this] { return state == State::Ending || !outputWanted; });
            if (state == State::Ending) break;
            if (!outputWanted) {
                // Nothing to hear: the next play looks for a server again.
                closeOutput(guard);
                lost = false;
                state = State::Ready;
                continue;
            }
            keepTime();
            if (std::chrono::steady_clock::now() - lastTry >= kLookForAServerEvery)
                openOutput(guard, true);
            continue;
        }
        // Offline the output opens and closes at once, on the thread that asks.
        changed.wait(guard, [this] {
            return state == State::Ending || lost || dropQueued ||
                   (!offline && synth && outputWanted != (state == State::OutputOpen));
        });
        if (state == State::Ending || lost) continue;
        if (std::exchange(dropQueued, false)) {
            dropQueuedOutput(guard);
            continue;
        }
        if (outputWanted)
            openOutput(guard, false);
        else
            closeOutput(guard);
    }
    // Ending: the render already sends silence; close the output, then the
    // synthesizer goes.
    closeOutput(guard);
    synth.reset();
    workerDone = true;
    changed.notify_all();
}

// With the lock held, on the worker; returns with it held. `again`: the
// output was lost and is looked for once more.
void EngineCore::openOutput(std::unique_lock<std::mutex> &guard, bool again) {
    closeOutput(guard); // what is left of a lost output
    const QStringList outputs = outputName.isEmpty() ? audioOutputs() : QStringList{outputName};
    [[maybe_unused]] const int rate = sampleRate;
    lastTry = std::chrono::steady_clock::now();
    inOutputCall = true;
    guard.unlock();
    Synth::DriverPtr openedDriver;
    std::unique_ptr<PulseStream> openedStream;
    QString opened;
    for (const QString &name : outputs) {
        if (ending) break;
#if defined(TANABRILLA_PULSE_STREAM)
        if (name == kOwnStream) {
            PulseStream::Opening how;
            how.sampleRate = rate;
            how.blockFrames = kBlockFrames;
            how.mayStartServer = !again;
            how.giveUp = &ending;
            openedStream = PulseStream::open(
                how, [this](int len, float *left, float *right) { renderOut(len, left, right); },
                [this] { outputLost(); });
            if (openedStream) opened = name;
        } else
#endif
        {
            // Only the worker replaces the synthesizer.
            openedDriver = synth->openDriver(name, &EngineCore::render, this);
            if (openedDriver) opened = name;
        }
        if (!opened.isEmpty()) break;
    }
    guard.lock();
    inOutputCall = false;
    changed.notify_all();
    driver = std::move(openedDriver);
    stream = std::move(openedStream);
    if (state == State::Ending) return;
    if (!opened.isEmpty()) {
        outputName = opened;
        state = State::OutputOpen;
        if (lost) qCWarning(lcMusic, "Tanabrilla plays again through %s.", qPrintable(opened));
        lost = false;
        lossReported = false;
    } else if (outputName.isEmpty()) {
        becomeSilent(); // no output at all on this machine
    } else if (!lost) {
        // The output that played will not open again: its server has gone
        // since. The players' time goes on while the worker looks for one.
        lost = true;
        state = State::OutputOpen;
        timeKept = std::chrono::steady_clock::now();
        reportLoss();
    }
}

// With the lock held, on the worker; returns with it held. Only the worker
// replaces the stream, so it stays while the lock is let go.
void EngineCore::dropQueuedOutput(std::unique_lock<std::mutex> &guard) {
#ifdef TANABRILLA_PULSE_STREAM
    if (PulseStream *open = stream.get()) {
        inOutputCall = true;
        guard.unlock();
        // The server's client thread takes this lock to render: never both.
        open->dropQueued();
        guard.lock();
        inOutputCall = false;
        changed.notify_all();
    }
#else
    (void)guard;
#endif
}

// With the lock held.
void EngineCore::reportLoss() {
    if (lossReported) return;
    qCWarning(lcMusic, "Tanabrilla has lost its sound output; the music goes on as soon as a "
                       "sound server is there again.");
    lossReported = true;
}

// With the lock held, on the worker; returns with it held.
void EngineCore::closeOutput(std::unique_lock<std::mutex> &guard) {
    if (outputOpen()) {
        Synth::DriverPtr closing = std::move(driver);
        std::unique_ptr<PulseStream> closingStream = std::move(stream);
        inOutputCall = true;
        guard.unlock();
        // Each waits for its thread to finish its block.
        closingStream.reset();
        closing.reset();
        guard.lock();
        inOutputCall = false;
        changed.notify_all();
    }
    if (state == State::OutputOpen && !lost) state = State::Ready;
}

bool EngineCore::outputOpen() const { return driver || stream; }

// On the output's thread, once, when its server has gone. The worker takes
// it from here.
void EngineCore::outputLost() {
    std::lock_guard guard(lock);
    if (state == State::Ending) return;
    lost = true;
    timeKept = std::chrono::steady_clock::now();
    lastTry = timeKept;
    reportLoss();
    changed.notify_all();
}

// With the lock held, on the worker, while the output is lost: renders what
// a device would have asked for since the last time, to nowhere, so that the
// tunes go on (a looping one comes round, one that plays once ends) and the
// output lets go once nothing is left to hear.
void EngineCore::keepTime() {
    const auto now = std::chrono::steady_clock::now();
    auto frames =
        static_cast<long>(std::chrono::duration<double>(now - timeKept).count() * sampleRate);
    timeKept = now;
    // A worker that was held up long does not catch up with all of it.
    frames = std::min(frames, static_cast<long>(sampleRate));
    float left[kBlockFrames];
    float right[kBlockFrames];
    while (frames > 0 && synth && outputWanted) {
        const int len = static_cast<int>(std::min<long>(frames, kBlockFrames));
        std::fill_n(left, len, 0.0f);
        std::fill_n(right, len, 0.0f);
        renderLocked(len, left, right);
        frames -= len;
    }
}

// With the lock held: whatever the players loaded is let go with the
// synthesizer and its SoundFont.
void EngineCore::becomeSilent() {
    for (FluidLoadedTune *loaded : loadedTunes)
        release(*loaded);
    synth.reset();
    outputName.clear();
    outputWanted = false;
    state = State::NoSynth;
}

// With the lock held.
void EngineCore::wantOutput() {
    quietFrames = 0;
    if (outputWanted || state == State::Ending) return;
    outputWanted = true;
    if (offline) state = State::OutputOpen;
    changed.notify_all();
}

// With the lock held and a synthesizer there; adds the synthesizer's output
// to the two buffers, and lets the output go once nothing is left to hear.
void EngineCore::renderLocked(int len, float *left, float *right) {
    synth->process(len, left, right);
    applyLevel(len, left, right);

    // Voices that are let go may ring on far below hearing for seconds; what
    // counts is what comes out.
    bool quiet = std::none_of(loadedTunes.begin(), loadedTunes.end(),
                              [](const FluidLoadedTune *loaded) { return sounding(*loaded); });
    for (int i = 0; quiet && i < len; ++i)
        quiet = std::fabs(left[i]) < kInaudible && std::fabs(right[i]) < kInaudible;
    quietFrames = quiet ? quietFrames + len : 0;
    if (outputWanted && quietFrames >= static_cast<long>(kLinger * sampleRate)) {
        outputWanted = false;
        if (offline) state = State::Ready;
        changed.notify_all();
    }
}

// With the lock held. The synthesizer plays on at full strength whatever the
// level, so that the music, turned up again, is where it would have been.
void EngineCore::applyLevel(int len, float *left, float *right) {
    if (heard == 1.0f && level == 1.0f) return;
    const int glide = heard == level ? 0 : std::min(len, kGlideFrames);
    for (int i = 0; i < len; ++i) {
        const float gain = i < glide ? heard + (level - heard) * float(i + 1) / float(glide) : level;
        left[i] *= gain;
        right[i] *= gain;
    }
    heard = level;
}

// On the output's thread.
void EngineCore::renderOut(int len, float *left, float *right) {
    std::fill_n(left, len, 0.0f);
    std::fill_n(right, len, 0.0f);
    {
        std::lock_guard guard(lock);
        // Once ending, the zeroed buffers go out: silence.
        if (state != State::Ending && synth) renderLocked(len, left, right);
    }
    if (watchOutput) watchOutput(left, right, len);
}

// On the synthesizer's audio thread.
void EngineCore::render(void *self, int len, float *left, float *right) {
    static_cast<EngineCore *>(self)->renderOut(len, left, right);
}

} // namespace music::detail
