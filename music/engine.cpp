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
struct EngineAccess {
    static Engine *engine;
    static std::mutex lock;
    static fluid_settings_t *settings;
    static fluid_synth_t *synth;
    static fluid_audio_driver_t *driver;
    static std::set<FluidDeck *> decks;
    static std::thread worker;
    static std::atomic<bool> workerDone;
    static bool abandoned;

    static void start();
    static void adopt();
    static void shutdown();
    static int render(void *, int len, int, float **, int nout, float **out);
};

Engine *EngineAccess::engine = nullptr;
std::mutex EngineAccess::lock;
fluid_settings_t *EngineAccess::settings = nullptr;
fluid_synth_t *EngineAccess::synth = nullptr;
fluid_audio_driver_t *EngineAccess::driver = nullptr;
std::set<FluidDeck *> EngineAccess::decks;
std::thread EngineAccess::worker;
std::atomic<bool> EngineAccess::workerDone{false};
bool EngineAccess::abandoned = false;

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
    // the end is the first tick at or past the tune's length.
    static int onTick(void *data, int tick) {
        auto *self = static_cast<FluidDeck *>(data);
        self->m_moved = true;
        if (!self->m_endPosted && tick >= fluid_player_get_total_ticks(self->m_player)) {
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
    quint64 m_generation = 0;
    int m_start = 0;
    bool m_moved = false;
    bool m_endPosted = false;
};

} // namespace

int EngineAccess::render(void *, int len, int, float **, int nout, float **out) {
    if (nout < 2) return FLUID_OK;
    std::lock_guard guard(lock);
    if (!synth) return FLUID_OK; // the driver has zeroed the buffers: silence
    // Reverb and chorus go into the same two buffers as the dry sound.
    float *stereo[2] = {out[0], out[1]};
    return fluid_synth_process(synth, len, 2, stereo, 2, stereo);
}

void EngineAccess::start() {
    const QStringList fonts = soundFontCandidates();
    const QStringList drivers = audioDrivers();
    const bool offline = g_offline;

    worker = std::thread([fonts, drivers, offline] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, forwardLog, nullptr);

        fluid_settings_t *s = new_fluid_settings();
        fluid_synth_t *syn = nullptr;
        fluid_audio_driver_t *drv = nullptr;
        if (s) {
            fluid_settings_setint(s, "synth.cpu-cores", 1);
            fluid_settings_setint(s, "synth.polyphony", 64);
            fluid_settings_setnum(s, "synth.gain", 0.8);
            // Resetting the synthesizer at a tune's end would also cut off
            // whatever another player is sounding.
            fluid_settings_setint(s, "player.reset-synth", 0);
            // The default 64-frame period wakes the audio thread and the sound
            // server some 700 times a second, which costs far more CPU than
            // the synthesis itself. 512 frames still pick up a play command
            // within 12 ms.
            fluid_settings_setint(s, "audio.period-size", 512);
            fluid_settings_setint(s, "audio.periods", 4);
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
        if (loaded && !offline) {
            for (const QString &name : drivers) {
                if (fluid_settings_setstr(s, "audio.driver", name.toLatin1().constData()) !=
                    FLUID_OK)
                    continue;
                drv = new_fluid_audio_driver2(s, &EngineAccess::render, nullptr);
                if (drv) break;
            }
        }
        if (!loaded || (!offline && !drv)) {
            if (drv) delete_fluid_audio_driver(drv);
            drv = nullptr;
            if (syn) delete_fluid_synth(syn);
            syn = nullptr;
        }

        std::unique_lock guard(lock);
        if (abandoned) {
            guard.unlock();
            if (drv) delete_fluid_audio_driver(drv);
            if (syn) delete_fluid_synth(syn);
            if (s) delete_fluid_settings(s);
            workerDone = true;
            return;
        }
        settings = s;
        synth = syn;
        driver = drv;
        QMetaObject::invokeMethod(engine, &EngineAccess::adopt, Qt::QueuedConnection);
        workerDone = true;
    });
}

void EngineAccess::adopt() {
    if (engine->m_state != Engine::State::Starting) return;
    {
        std::lock_guard guard(lock);
        engine->m_state = synth ? Engine::State::Ready : Engine::State::Silent;
    }
    emit engine->started();
}

// Runs as the application object goes away, while the GUI thread is still
// whole: the audio thread must not outlive what it renders.
void EngineAccess::shutdown() {
    {
        std::lock_guard guard(lock);
        abandoned = true;
    }
    if (worker.joinable()) {
        // A worker still probing a device is left to finish on its own; it
        // cleans up after itself once it sees the engine abandoned.
        if (workerDone)
            worker.join();
        else
            worker.detach();
    }
    if (driver) delete_fluid_audio_driver(driver);
    std::lock_guard guard(lock);
    driver = nullptr;
    for (FluidDeck *deck : decks)
        deck->release();
    decks.clear();
    if (synth) delete_fluid_synth(synth);
    synth = nullptr;
    if (settings) delete_fluid_settings(settings);
    settings = nullptr;
    engine->m_state = Engine::State::Silent;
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
    if (A::worker.joinable()) A::worker.join();
    QCoreApplication::sendPostedEvents(&engine, QEvent::MetaCall);
    return engine.state() == detail::Engine::State::Ready;
}

int sampleRate() {
    double rate = 44100.0;
    std::lock_guard guard(A::lock);
    if (A::settings) fluid_settings_getnum(A::settings, "synth.sample-rate", &rate);
    return static_cast<int>(rate);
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
            if (A::synth) {
                fluid_synth_write_float(A::synth, static_cast<int>(n), left, 0, 1, right, 0, 1);
                for (std::size_t i = 0; i < n; ++i)
                    out[done + i] = 0.5f * (left[i] + right[i]);
            }
        }
        QCoreApplication::sendPostedEvents();
    }
    return out;
}

} // namespace music::testing
