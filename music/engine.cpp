#include "music/engine.h"
#include "music/testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

// Silent unless asked for: a game without sound is not an error worth a line
// on the console.
Q_LOGGING_CATEGORY(lcMusic, "tanabrilla.music", QtWarningMsg)

namespace music::detail {

namespace {

bool g_offline = false;
std::optional<QString> g_soundFontOverride;

void forwardLog(int level, const char *message, void *) {
    qCDebug(lcMusic, "fluidsynth (%d): %s", level, message);
}

QStringList soundFontCandidates() {
    if (g_soundFontOverride) return {*g_soundFontOverride};
    // A SoundFont shipped beside the program wins; otherwise the General MIDI
    // sets that Debian's sound-font packages install.
    const QString dir = QCoreApplication::applicationDirPath();
    return {
        dir + QStringLiteral("/tanabrilla.sf2"),
        QDir(dir).filePath(QStringLiteral("../Resources/tanabrilla.sf2")), // macOS bundle
        QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"),
        QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"),
        QStringLiteral("/usr/share/soundfonts/default.sf2"),
    };
}

// Named explicitly, in order: left to itself the synthesizer would pick the
// first driver it was built with, which on Linux may be JACK and may try to
// start a JACK server.
QStringList audioDrivers() {
#if defined(Q_OS_WIN)
    return {QStringLiteral("wasapi"), QStringLiteral("dsound"), QStringLiteral("waveout")};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("coreaudio")};
#else
    return {QStringLiteral("pulseaudio"), QStringLiteral("alsa")};
#endif
}

class FluidDeck;

} // namespace

// Everything the engine owns beyond its public face. All synthesizer calls,
// from the GUI thread and from the audio thread alike, hold `lock`: the
// synthesizer does not guard its list of MIDI players against a player being
// created or deleted while it renders.
//
// The audio output is open only while something sounds: an open output keeps
// the audio thread and the sound server's client thread waking hundreds of
// times a second to render silence. A play asks for it; the rendering itself
// gives it up once every tune has ended or halted and the last tail has died
// away. The worker thread that started the engine stays on to open and close
// the output as asked, outside the lock, since closing waits for the audio
// thread, which needs the lock to finish its block.
struct EngineAccess {
    static Engine *engine;
    static std::mutex lock;
    static std::condition_variable changed; // with `lock`: any of the flags below
    static fluid_settings_t *settings;      // once the worker has no more use for them
    static fluid_synth_t *synth;
    static std::set<FluidDeck *> decks;
    static std::thread worker;
    static bool published;    // the worker's outcome is in `synth`
    static bool abandoned;    // the program is ending
    static bool workerIdle;   // the worker waits and holds no driver call
    static bool outputWanted; // something plays, or its tail still sounds
    static bool driverOpen;   // the worker holds an open driver
    static long quietFrames;  // rendered since the last sound, while nothing plays
    static int sampleRate;

    static void start();
    static void adopt();
    static void silence();
    static void shutdown();
    static void keepOutput(fluid_settings_t *s, fluid_audio_driver_t *open);
    static void wantOutput();
    static void renderLocked(int len, float *left, float *right);
    static int render(void *, int len, int, float **, int nout, float **out);
};

Engine *EngineAccess::engine = nullptr;
std::mutex EngineAccess::lock;
std::condition_variable EngineAccess::changed;
fluid_settings_t *EngineAccess::settings = nullptr;
fluid_synth_t *EngineAccess::synth = nullptr;
std::set<FluidDeck *> EngineAccess::decks;
std::thread EngineAccess::worker;
bool EngineAccess::published = false;
bool EngineAccess::abandoned = false;
bool EngineAccess::workerIdle = false;
bool EngineAccess::outputWanted = false;
bool EngineAccess::driverOpen = false;
long EngineAccess::quietFrames = 0;
int EngineAccess::sampleRate = 44100;

namespace {

using A = EngineAccess;

class FluidDeck final : public Deck {
public:
    FluidDeck(fluid_player_t *player, QObject *context, std::function<void(quint64)> ended)
        : m_player(player), m_context(context), m_ended(std::move(ended)) {
        fluid_player_set_tick_callback(m_player, &FluidDeck::onTick, this);
    }

    ~FluidDeck() override {
        std::lock_guard guard(A::lock);
        A::decks.erase(this);
        release();
    }

    // Called with the lock held, also by the engine's shutdown.
    void release() {
        if (!m_player) return;
        fluid_player_stop(m_player);
        delete_fluid_player(m_player);
        m_player = nullptr;
        if (A::synth) fluid_synth_all_notes_off(A::synth, -1);
    }

    void play(int tick, quint64 generation) override {
        std::lock_guard guard(A::lock);
        if (!m_player) return;
        m_generation = generation;
        m_start = tick;
        m_moved = false;
        m_endPosted = false;
        // A seek on a running player may be refused while an earlier one is
        // pending; on a halted player it always takes.
        if (fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING) fluid_player_stop(m_player);
        fluid_player_seek(m_player, tick);
        fluid_player_play(m_player);
        A::wantOutput();
    }

    // With the lock held. Past the end the synthesizer may still call its
    // player playing; what rings on is heard in the output.
    bool sounding() const {
        return m_player && !m_endPosted &&
               fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING;
    }

    void stop() override {
        std::lock_guard guard(A::lock);
        if (!m_player) return;
        fluid_player_stop(m_player);
        fluid_synth_all_notes_off(A::synth, -1);
    }

    int position(int length) const override {
        std::lock_guard guard(A::lock);
        if (m_endPosted) return length;
        // Until the audio thread has acted on the last play, the player still
        // reports where it was before it.
        const int tick = m_moved && m_player ? fluid_player_get_current_tick(m_player) : m_start;
        return std::clamp(tick, 0, length);
    }

private:
    // On the rendering thread, inside render() with the lock held. The
    // synthesizer keeps its player running for a while after the last event
    // so that notes can ring out, and has no end-of-tune event of its own:
    // the end is the first tick at or past the tune's length. The length is
    // asked for once, after the first tick has loaded the tune: the
    // synthesizer walks every event of every track to find it.
    static int onTick(void *data, int tick) {
        auto *self = static_cast<FluidDeck *>(data);
        self->m_moved = true;
        if (self->m_total == 0) self->m_total = fluid_player_get_total_ticks(self->m_player);
        if (!self->m_endPosted && tick >= self->m_total) {
            self->m_endPosted = true;
            QMetaObject::invokeMethod(
                self->m_context, [ended = self->m_ended, g = self->m_generation] { ended(g); },
                Qt::QueuedConnection);
        }
        return FLUID_OK;
    }

    fluid_player_t *m_player;
    QObject *m_context;
    std::function<void(quint64)> m_ended;
    // Guarded by the lock.
    int m_total = 0; // 0 until known
    quint64 m_generation = 0;
    int m_start = 0;
    bool m_moved = false;
    bool m_endPosted = false;
};

} // namespace

// Below half the step of sixteen-bit output nothing can be heard.
constexpr float kInaudible = 1.0f / 65536.0f;
// How long the output stays open once all is quiet: it spans the moment
// between a looping tune's end and its restart from the GUI thread.
constexpr double kLinger = 0.25;

void EngineAccess::wantOutput() {
    quietFrames = 0;
    if (outputWanted || abandoned) return;
    outputWanted = true;
    changed.notify_all();
}

// With the lock held and `synth` there; adds the synthesizer's output to the
// two buffers, and lets the output go once nothing is left to hear.
void EngineAccess::renderLocked(int len, float *left, float *right) {
    // Reverb and chorus go into the same two buffers as the dry sound.
    float *stereo[2] = {left, right};
    fluid_synth_process(synth, len, 2, stereo, 2, stereo);

    // Voices that are let go may ring on far below hearing for seconds; what
    // counts is what comes out.
    bool quiet = std::none_of(decks.begin(), decks.end(),
                              [](const FluidDeck *deck) { return deck->sounding(); });
    for (int i = 0; quiet && i < len; ++i)
        quiet = std::fabs(left[i]) < kInaudible && std::fabs(right[i]) < kInaudible;
    quietFrames = quiet ? quietFrames + len : 0;
    if (outputWanted && quietFrames >= static_cast<long>(kLinger * sampleRate)) {
        outputWanted = false;
        changed.notify_all();
    }
}

int EngineAccess::render(void *, int len, int, float **, int nout, float **out) {
    if (nout < 2) return FLUID_OK;
    std::lock_guard guard(lock);
    // Without a synthesizer the driver's zeroed buffers go out: silence.
    if (synth) renderLocked(len, out[0], out[1]);
    return FLUID_OK;
}

namespace {

fluid_audio_driver_t *openDriver(fluid_settings_t *s) {
    return new_fluid_audio_driver2(s, &EngineAccess::render, nullptr);
}

} // namespace

void EngineAccess::start() {
    const QStringList fonts = soundFontCandidates();
    const QStringList drivers = audioDrivers();
    const bool offline = g_offline;

    worker = std::thread([fonts, drivers, offline] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, forwardLog, nullptr);

        fluid_settings_t *s = new_fluid_settings();
        fluid_synth_t *syn = nullptr;
        if (s) {
            fluid_settings_setint(s, "synth.cpu-cores", 1);
            fluid_settings_setint(s, "synth.polyphony", 64);
            fluid_settings_setnum(s, "synth.gain", 0.8);
            // Resetting the synthesizer at a tune's end would also cut off
            // whatever another player is sounding.
            fluid_settings_setint(s, "player.reset-synth", 0);
            // Every period wakes the audio thread and the sound server's client
            // thread several times, which costs more CPU than the synthesis
            // itself: 1024 frames halve what 512 cost. A play on a closed
            // output is rendered at once; on an open one it waits for at most
            // one period, 23 ms. The chorus, which the trumpet of the
            // right-answer tune needs, costs as much again; it stays.
            fluid_settings_setint(s, "audio.period-size", 1024);
            fluid_settings_setint(s, "audio.periods", 4);
            // The four tunes use a handful of the SoundFont's instruments:
            // load an instrument's samples when a tune first chooses it, not
            // all of them up front.
            fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
            syn = new_fluid_synth(s);
        }
        bool loaded = false;
        for (const QString &font : fonts) {
            const QByteArray path = QFile::encodeName(font);
            if (syn && QFileInfo(font).isFile() && fluid_is_soundfont(path.constData()) &&
                fluid_synth_sfload(syn, path.constData(), 1) != FLUID_FAILED) {
                loaded = true;
                break;
            }
        }
        if (!loaded && syn) {
            delete_fluid_synth(syn);
            syn = nullptr;
        }
        double rate = 44100.0;
        if (s) fluid_settings_getnum(s, "synth.sample-rate", &rate);

        // The synthesizer goes to the players before any output is tried, so
        // that the first period the output asks for already carries the
        // title tune rather than silence.
        {
            std::lock_guard guard(lock);
            if (abandoned && syn) {
                delete_fluid_synth(syn);
                syn = nullptr;
            }
            synth = syn;
            sampleRate = static_cast<int>(rate);
            published = true;
            changed.notify_all();
            if (!abandoned)
                QMetaObject::invokeMethod(engine, &EngineAccess::adopt, Qt::QueuedConnection);
        }

        fluid_audio_driver_t *drv = nullptr;
        if (syn && !offline) {
            // Each driver tried once, in order; the first that opens is the
            // one reopened on every later play.
            for (const QString &name : drivers) {
                if (fluid_settings_setstr(s, "audio.driver", name.toLatin1().constData()) !=
                    FLUID_OK)
                    continue;
                drv = openDriver(s);
                if (drv) break;
            }
            if (!drv) {
                // Nothing to play into: the synthesizer and its SoundFont go.
                std::lock_guard guard(lock);
                for (FluidDeck *deck : decks)
                    deck->release();
                if (synth) delete_fluid_synth(synth);
                synth = nullptr;
                outputWanted = false;
                if (!abandoned)
                    QMetaObject::invokeMethod(engine, &EngineAccess::silence, Qt::QueuedConnection);
            }
        }
        if (drv) {
            {
                std::lock_guard guard(lock);
                // Kept open for the tunes already asked for; with none, the
                // rendering soon lets it go.
                outputWanted = !abandoned;
                quietFrames = 0;
            }
            keepOutput(s, drv);
        }
        // The settings must outlive the synthesizer and its MIDI players,
        // which read them until they are deleted: whoever ends last frees them.
        std::lock_guard guard(lock);
        if (abandoned) {
            if (s) delete_fluid_settings(s);
        } else {
            settings = s;
        }
        workerIdle = true;
        changed.notify_all();
    });
}

// The worker's second life: it opens and closes the output as `outputWanted`
// says, until the program ends. Waiting on the condition wakes nothing.
void EngineAccess::keepOutput(fluid_settings_t *s, fluid_audio_driver_t *open) {
    std::unique_lock guard(lock);
    for (;;) {
        driverOpen = open != nullptr;
        workerIdle = true;
        changed.notify_all();
        changed.wait(guard, [open] { return abandoned || outputWanted != (open != nullptr); });
        workerIdle = false;
        if (abandoned) break;
        const bool opening = outputWanted;
        guard.unlock();
        if (opening) {
            open = openDriver(s);
        } else {
            // Waits for the audio thread to finish its period.
            delete_fluid_audio_driver(open);
            open = nullptr;
        }
        guard.lock();
        // A failed reopen leaves the players silent until the next play.
        if (opening && !open) outputWanted = false;
    }
    guard.unlock();
    if (open) delete_fluid_audio_driver(open);
}

void EngineAccess::adopt() {
    if (engine->m_state != Engine::State::Starting) return;
    {
        std::lock_guard guard(lock);
        engine->m_state = synth ? Engine::State::Ready : Engine::State::Silent;
    }
    emit engine->started();
}

// No output could be opened: whatever the players loaded has been let go.
void EngineAccess::silence() { engine->m_state = Engine::State::Silent; }

// Runs as the application object goes away, while the GUI thread is still
// whole: the audio thread must not outlive what it renders.
void EngineAccess::shutdown() {
    bool join = false;
    {
        std::lock_guard guard(lock);
        abandoned = true;
        for (FluidDeck *deck : decks)
            deck->release();
        decks.clear();
        // The output may still call render() until the worker has closed it;
        // it finds no synthesizer and sends silence.
        if (synth) delete_fluid_synth(synth);
        synth = nullptr;
        if (settings) delete_fluid_settings(settings);
        settings = nullptr;
        join = workerIdle;
        changed.notify_all();
    }
    engine->m_state = Engine::State::Silent;
    if (worker.joinable()) {
        // A worker still loading or probing is left to finish on its own; it
        // cleans up after itself once it sees the engine abandoned.
        if (join)
            worker.join();
        else
            worker.detach();
    }
}

Engine::Engine() = default;

Engine &Engine::instance() {
    // Never deleted: the GUI thread's last events and late Player destructors
    // may still ask for it after the application object is gone.
    static Engine *const self = [] {
        auto *e = new Engine;
        A::engine = e;
        qAddPostRoutine(&EngineAccess::shutdown);
        A::start();
        return e;
    }();
    return *self;
}

std::unique_ptr<Deck> Engine::load(const QByteArray &midi, QObject *context,
                                   std::function<void(quint64)> ended) {
    if (m_state != State::Ready) return nullptr;
    std::lock_guard guard(A::lock);
    if (!A::synth) return nullptr;
    fluid_player_t *player = new_fluid_player(A::synth);
    if (!player) return nullptr;
    if (fluid_player_add_mem(player, midi.constData(), static_cast<size_t>(midi.size())) !=
        FLUID_OK) {
        delete_fluid_player(player);
        return nullptr;
    }
    auto deck = std::make_unique<FluidDeck>(player, context, std::move(ended));
    A::decks.insert(deck.get());
    return deck;
}

} // namespace music::detail

namespace music::testing {

using A = detail::EngineAccess;

void useOfflineOutput() { detail::g_offline = true; }

void useSoundFont(const QString &path) { detail::g_soundFontOverride = path; }

bool waitUntilReady() {
    detail::Engine &engine = detail::Engine::instance();
    {
        std::unique_lock guard(A::lock);
        A::changed.wait(guard, [] { return A::published; });
    }
    QCoreApplication::sendPostedEvents(&engine, QEvent::MetaCall);
    return engine.state() == detail::Engine::State::Ready;
}

bool outputOpen() {
    std::lock_guard guard(A::lock);
    return A::outputWanted || A::driverOpen;
}

int sampleRate() {
    std::lock_guard guard(A::lock);
    return A::sampleRate;
}

std::vector<float> renderSeconds(double seconds) {
    if (!detail::g_offline) return {};
    const int rate = sampleRate();
    const auto total = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<float> out(total, 0.0f);
    // The synthesizer's own block size, so that an end is heard by the GUI
    // thread within a block, as with a real device's short periods.
    constexpr std::size_t slice = 64;
    float left[slice];
    float right[slice];
    for (std::size_t done = 0; done < total; done += slice) {
        const std::size_t n = std::min(slice, total - done);
        {
            std::lock_guard guard(A::lock);
            // A closed output renders nothing, and the players stand still,
            // as they do with a real device closed.
            if (A::synth && A::outputWanted) {
                std::fill_n(left, n, 0.0f);
                std::fill_n(right, n, 0.0f);
                A::renderLocked(static_cast<int>(n), left, right);
                for (std::size_t i = 0; i < n; ++i)
                    out[done + i] = 0.5f * (left[i] + right[i]);
            }
        }
        QCoreApplication::sendPostedEvents();
    }
    return out;
}

} // namespace music::testing
