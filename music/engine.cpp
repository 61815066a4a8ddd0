#include "music/engine.h"
#include "music/library.h"
#include "music/log.h"
#include "music/surroundings.h"
#include "music/testing.h"

#if defined(TANABRILLA_PULSE_STREAM)
#include "music/pulsestream.h"
#endif

#include <QCoreApplication>
#include <QFile>

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

// Silent unless asked for, but for the lines that say why there is no music
// or what became of it: a game without a sound card is not an error worth a
// line.
Q_LOGGING_CATEGORY(lcMusic, "tanabrilla.music", QtWarningMsg)

namespace music {

namespace {

Engine *g_current = nullptr;
std::atomic<music::testing::OutputWatch> g_outputWatch{nullptr};

// FluidSynth is loaded by the worker thread when the engine starts, not
// linked: the library and the sixty-odd libraries it needs would otherwise be
// mapped and relocated before main() runs, on the way to the first frame.
// Every function of it the engine calls is in this table.
#define TANABRILLA_FLUIDSYNTH_FUNCTIONS(X)                                                         \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_setint)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_setstr)                                                                       \
    X(fluid_settings_getnum)                                                                       \
    X(fluid_settings_get_type)                                                                     \
    X(fluid_settings_dupstr)                                                                       \
    X(fluid_free)                                                                                  \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_all_notes_off)                                                                   \
    X(fluid_synth_process)                                                                         \
    X(new_fluid_audio_driver2)                                                                     \
    X(delete_fluid_audio_driver)                                                                   \
    X(new_fluid_player)                                                                            \
    X(delete_fluid_player)                                                                         \
    X(fluid_player_add_mem)                                                                        \
    X(fluid_player_set_tick_callback)                                                              \
    X(fluid_player_stop)                                                                           \
    X(fluid_player_play)                                                                           \
    X(fluid_player_seek)                                                                           \
    X(fluid_player_get_status)                                                                     \
    X(fluid_player_get_current_tick)                                                               \
    X(fluid_player_get_total_ticks)                                                                \
    X(fluid_set_log_function)                                                                      \
    X(fluid_settings_getint)

// Set by a test before the first engine starts; read by that engine's worker.
std::optional<QStringList> g_libraryNamesForTests;

// The names the library goes by in the usual builds, best first. The engine
// is built against version 3 of the library's binary interface; one of
// another version may lack a function or take other arguments, so none is
// tried, even where the loader would find one under the bare name.
std::vector<detail::LibraryName> libraryNames() {
    std::vector<detail::LibraryName> names;
    if (g_libraryNamesForTests) {
        for (const QString &name : *g_libraryNamesForTests)
            names.push_back({name, -1});
        return names;
    }
#if defined(Q_OS_WIN)
    // QLibrary leaves the version out of a name on Windows, where the builds
    // put it into the name: libfluidsynth-3.dll from FluidSynth's own and
    // MSYS2's builds, fluidsynth-3.dll from vcpkg's.
    names = {{QStringLiteral("libfluidsynth-3"), -1}, {QStringLiteral("fluidsynth-3"), -1}};
#elif defined(Q_OS_MACOS)
    // libfluidsynth.3.dylib. The loader finds Homebrew's on Intel Macs by its
    // name alone, but not Homebrew's on Apple silicon nor MacPorts'.
    names = {{QStringLiteral("fluidsynth"), 3},
             {QStringLiteral("/opt/homebrew/lib/fluidsynth"), 3},
             {QStringLiteral("/opt/local/lib/fluidsynth"), 3}};
#else
    names = {{QStringLiteral("fluidsynth"), 3}}; // libfluidsynth.so.3
#endif
    return names;
}

struct FluidSynthApi {
    TANABRILLA_FLUIDSYNTH_FUNCTIONS(TANABRILLA_LIBRARY_FUNCTION)

    // On the worker; false when the library or one of its functions is
    // missing.
    bool load() {
        const auto found = detail::Library::load(libraryNames());
        if (!found) return false;
        const detail::Library &library = *found;
        bool complete = true;
        TANABRILLA_FLUIDSYNTH_FUNCTIONS(TANABRILLA_LIBRARY_RESOLVE)
        return complete;
    }
};

// Set by the first engine's worker before it publishes anything; every use
// comes after a synthesizer exists, which only a loaded table makes.
const FluidSynthApi *api = nullptr;

bool loadFluidSynth() {
    static FluidSynthApi table;
    static const bool loaded = table.load(); // once, whichever engine asks first
    api = loaded ? &table : nullptr;
    return loaded;
}

void forwardLog(int level, const char *message, void *) {
    qCDebug(lcMusic, "fluidsynth (%d): %s", level, message);
}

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

// A play on an open output waits for at most one block, 23 ms at 44.1 kHz:
// the output asks for the next block when the one before it starts to sound.
constexpr int kBlockFrames = 1024;

void configure(fluid_settings_t *s) {
    api->fluid_settings_setint(s, "synth.cpu-cores", 1);
    api->fluid_settings_setint(s, "synth.polyphony", 64);
    api->fluid_settings_setnum(s, "synth.gain", 0.8);
    // Resetting the synthesizer at a tune's end would also cut off whatever
    // another player is sounding.
    api->fluid_settings_setint(s, "player.reset-synth", 0);
    // For the synthesizer's own drivers: every period wakes their audio
    // thread, and 1024 frames cost half what 512 do. The chorus, which the
    // trumpet of the right-answer tune needs, costs as much as the rest of
    // the synthesis; it stays.
    api->fluid_settings_setint(s, "audio.period-size", kBlockFrames);
    api->fluid_settings_setint(s, "audio.periods", 4);
    // The role is in the environment already; left to itself the driver
    // would write its own into the environment at every opening, from the
    // worker thread.
    api->fluid_settings_setstr(s, "audio.pulseaudio.media-role", "");
    // The four tunes use a handful of the SoundFont's instruments: load an
    // instrument's samples when a tune first chooses it, not all of them up
    // front.
    api->fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
}

// Below half the step of sixteen-bit output nothing can be heard.
constexpr float kInaudible = 1.0f / 65536.0f;
// How long the output stays open once all is quiet: it spans the moment
// between a looping tune's end and its restart from the GUI thread.
constexpr double kLinger = 0.25;

} // namespace

// The synthesizer's handles. The settings must outlive the synthesizer and
// its MIDI players, which read them until they are deleted.
struct Fluid {
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    // The output: one of the synthesizer's drivers or a stream of our own.
    // The worker's own, opened and closed outside the lock; the first output
    // that opens is the one reopened on every later play.
    fluid_audio_driver_t *driver = nullptr;
#if defined(TANABRILLA_PULSE_STREAM)
    std::unique_ptr<detail::PulseStream> stream;
#endif
    QString outputName;

    bool outputOpen() const {
#if defined(TANABRILLA_PULSE_STREAM)
        if (stream) return true;
#endif
        return driver != nullptr;
    }

    Fluid() : settings(api->new_fluid_settings()) {
        if (!settings) return;
        configure(settings);
        synth = api->new_fluid_synth(settings);
    }
    ~Fluid() {
#if defined(TANABRILLA_PULSE_STREAM)
        stream.reset();
#endif
        if (driver) api->delete_fluid_audio_driver(driver);
        if (synth) api->delete_fluid_synth(synth);
        if (settings) api->delete_fluid_settings(settings);
    }
    Fluid(const Fluid &) = delete;
    Fluid &operator=(const Fluid &) = delete;
};

// What the GUI thread, the worker and the output's thread share; one lock
// guards the synthesizer and every member below it. The output is opened
// and closed outside it, since closing waits for the output's thread, which
// needs the lock to finish its block.
struct Engine::Core {
    Core(bool offline, QStringList soundFonts, bool go)
        : offline(offline), soundFonts(std::move(soundFonts)), go(go) {}

    void run(); // the worker thread
    void openOutput(std::unique_lock<std::mutex> &guard, bool again);
    void closeOutput(std::unique_lock<std::mutex> &guard);
    void keepTime(std::unique_lock<std::mutex> &guard);
    void outputLost();
    void reportLoss();
    void becomeSilent();
    void wantOutput();
    void renderLocked(int len, float *left, float *right);
    void renderOut(int len, float *left, float *right);
    static int render(void *self, int len, int, float **, int nout, float **out);

    const bool offline;
    const QStringList soundFonts;
    QString programDir;
    // Read by an opening in progress, which holds no lock.
    std::atomic<bool> ending{false};

    mutable std::mutex lock;
    std::condition_variable changed; // any of the members below
    Engine *owner = nullptr;         // nothing once the engine has gone
    State state = State::Loading;
    bool go = false;              // loading may begin
    bool workerDone = false;      // the worker has let go of every output
    bool inOutputCall = false;    // the worker is opening or closing an output
    std::unique_ptr<Fluid> fluid; // the synthesizer, from Ready until Ending or NoSynth
    std::set<detail::FluidDeck *> decks;
    QString soundFont;
    int sampleRate = 44100;
    bool outputWanted = false; // something plays, or its tail still sounds
    long quietFrames = 0;      // rendered since the last sound, while nothing plays
    // The output that played has failed (its server went away): until it
    // opens again the worker renders in its place, at its pace, to nowhere.
    bool lost = false;
    bool lossReported = false; // said once per loss
    std::chrono::steady_clock::time_point lastTry;
    std::chrono::steady_clock::time_point timeKept;
};

namespace detail {

class FluidDeck final : public Deck {
public:
    // With the engine's lock held.
    FluidDeck(Engine::Core *core, fluid_player_t *player, QObject *context,
              std::function<void(quint64)> ended)
        : m_core(core), m_player(player), m_context(context), m_ended(std::move(ended)) {
        api->fluid_player_set_tick_callback(m_player, &FluidDeck::onTick, this);
        m_core->decks.insert(this);
    }

    ~FluidDeck() override {
        if (!m_core) return;
        std::lock_guard guard(m_core->lock);
        m_core->decks.erase(this);
        release();
    }

    // With the lock held: the tune goes, and with it the deck's sound.
    void release() {
        if (!m_player) return;
        api->fluid_player_stop(m_player);
        api->delete_fluid_player(m_player);
        m_player = nullptr;
        if (m_core->fluid) api->fluid_synth_all_notes_off(m_core->fluid->synth, -1);
    }

    // With the lock held, as the engine goes.
    void orphan() {
        release();
        m_core = nullptr;
    }

    void play(int tick, quint64 generation) override {
        if (!m_core) return;
        std::lock_guard guard(m_core->lock);
        if (!m_player) return;
        m_generation = generation;
        m_start = tick;
        m_moved = false;
        m_endPosted = false;
        // A seek on a running player may be refused while an earlier one is
        // pending; on a halted player it always takes.
        if (api->fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING)
            api->fluid_player_stop(m_player);
        api->fluid_player_seek(m_player, tick);
        api->fluid_player_play(m_player);
        m_core->wantOutput();
    }

    void stop() override {
        if (!m_core) return;
        std::lock_guard guard(m_core->lock);
        if (!m_player) return;
        api->fluid_player_stop(m_player);
        api->fluid_synth_all_notes_off(m_core->fluid->synth, -1);
    }

    int position(int length) const override {
        if (!m_core) return m_endPosted ? length : std::clamp(m_start, 0, length);
        std::lock_guard guard(m_core->lock);
        if (m_endPosted) return length;
        // Until the audio thread has acted on the last play, the player still
        // reports where it was before it.
        const int tick =
            m_moved && m_player ? api->fluid_player_get_current_tick(m_player) : m_start;
        return std::clamp(tick, 0, length);
    }

    // With the lock held. Past the end the synthesizer may still call its
    // player playing; what rings on is heard in the output.
    bool sounding() const {
        return m_player && !m_endPosted &&
               api->fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING;
    }

private:
    // On the rendering thread, inside the render with the lock held. The
    // synthesizer keeps its player running for a while after the last event
    // so that notes can ring out, and has no end-of-tune event of its own:
    // the end is the first tick at or past the tune's length. The length is
    // asked for once, after the first tick has loaded the tune: the
    // synthesizer walks every event of every track to find it.
    static int onTick(void *data, int tick) {
        auto *self = static_cast<FluidDeck *>(data);
        self->m_moved = true;
        if (self->m_total == 0) self->m_total = api->fluid_player_get_total_ticks(self->m_player);
        if (!self->m_endPosted && tick >= self->m_total) {
            self->m_endPosted = true;
            QMetaObject::invokeMethod(
                self->m_context, [ended = self->m_ended, g = self->m_generation] { ended(g); },
                Qt::QueuedConnection);
        }
        return FLUID_OK;
    }

    Engine::Core *m_core; // nothing once the engine has gone; GUI thread only
    fluid_player_t *m_player;
    QObject *m_context;
    std::function<void(quint64)> m_ended;
    // Guarded by the engine's lock.
    int m_total = 0; // 0 until known
    quint64 m_generation = 0;
    int m_start = 0;
    bool m_moved = false;
    bool m_endPosted = false;
};

} // namespace detail

namespace {

// How long an engine that goes waits for its worker to let go of the output.
// Closing a healthy output takes a few milliseconds; a worker still inside a
// sound server that has stopped answering (frozen, or being replaced) may
// stay there for the server's own half-minute time-out, and the program does
// not wait for it.
constexpr std::chrono::milliseconds kLongestWaitForTheWorker{150};

// While the output is lost: how often the worker renders in its place, and
// how often it looks for a server again.
constexpr std::chrono::milliseconds kKeepTimeEvery{20};
constexpr std::chrono::milliseconds kLookForAServerEvery{500};

} // namespace

Engine::Engine(Output output, QStringList soundFonts, Start start)
    : d(std::make_shared<Core>(output == Output::Offline, std::move(soundFonts),
                               start == Start::Now)) {
    Q_ASSERT(!g_current);
    g_current = this;
    d->owner = this;
    detail::introduceToTheDesktop();
    if (auto *application = QCoreApplication::instance()) {
        d->programDir = QCoreApplication::applicationDirPath();
        connect(application, &QCoreApplication::aboutToQuit, this, &Engine::end);
    }
    // Qt ends the process with exit() when its display goes: main's objects
    // stay as they are, but the statics the engine's threads use are
    // destroyed, those made after this hook first. The engine of the moment
    // is ended before them; the log's category is made now, to outlast it.
    (void)lcMusic();
    static const bool hooked = std::atexit([] {
                                   if (Engine *engine = Engine::current()) engine->finish();
                               }) == 0;
    Q_UNUSED(hooked);
    m_worker = std::thread([core = d] { core->run(); });
}

Engine::~Engine() {
    finish();
    g_current = nullptr;
}

void Engine::finish() {
    end();
    if (!m_worker.joinable()) return;
    bool done = false;
    {
        std::unique_lock guard(d->lock);
        const auto finished = [this] { return d->workerDone; };
        // Loading and letting the synthesizer go are the worker's own work,
        // waited for to the end; a call into an output is waited for only so
        // long.
        for (;;) {
            if (d->changed.wait_for(guard, kLongestWaitForTheWorker, finished)) break;
            if (d->inOutputCall) break;
            d->changed.wait(guard, [this] { return d->workerDone || d->inOutputCall; });
        }
        done = d->workerDone;
        for (detail::FluidDeck *deck : d->decks)
            deck->orphan();
        d->decks.clear();
        d->owner = nullptr;
    }
    if (done) {
        m_worker.join();
    } else {
        // Stuck in a call that has not come back; it holds the core and
        // ends as soon as it returns. The process's exit ends it otherwise.
        qCWarning(lcMusic, "Tanabrilla ends without waiting for the sound server, which does "
                           "not answer.");
        m_worker.detach();
    }
}

void Engine::beginLoading() {
    std::lock_guard guard(d->lock);
    d->go = true;
    d->changed.notify_all();
}

Engine *Engine::current() { return g_current; }

Engine::State Engine::state() const {
    std::lock_guard guard(d->lock);
    return d->state;
}

QString Engine::soundFont() const {
    std::lock_guard guard(d->lock);
    return d->soundFont;
}

void Engine::end() {
    std::lock_guard guard(d->lock);
    if (d->state == State::Ending) return;
    // From here the render sends silence: the tune is cut at the next block.
    d->state = State::Ending;
    d->ending = true;
    for (detail::FluidDeck *deck : d->decks)
        deck->release();
    d->changed.notify_all();
}

std::unique_ptr<detail::Deck> Engine::load(const QByteArray &midi, QObject *context,
                                           std::function<void(quint64)> ended) {
    std::lock_guard guard(d->lock);
    if (d->state != State::Ready && d->state != State::OutputOpen) return nullptr;
    fluid_player_t *player = api->new_fluid_player(d->fluid->synth);
    if (!player) return nullptr;
    if (api->fluid_player_add_mem(player, midi.constData(), static_cast<size_t>(midi.size())) !=
        FLUID_OK) {
        api->delete_fluid_player(player);
        return nullptr;
    }
    return std::make_unique<detail::FluidDeck>(d.get(), player, context, std::move(ended));
}

void Engine::Core::run() {
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return go || state == State::Ending; });
    }
    // Built outside the lock: nothing else sees it until it is published.
    std::unique_ptr<Fluid> built;
    QString font;
    if (!ending) {
        if (!loadFluidSynth()) {
            qCWarning(lcMusic, "Tanabrilla plays no music: the FluidSynth library is missing.");
        } else {
            detail::quietenAlsa(); // a machine without a sound card prints nothing
            for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
                api->fluid_set_log_function(level, forwardLog, nullptr);
            built = std::make_unique<Fluid>();
        }
    }
    if (built && built->synth) {
        const QStringList candidates =
            soundFonts.isEmpty() ? detail::soundFontCandidates(programDir) : soundFonts;
        font = detail::loadSoundFont(candidates, [synth = built->synth](const QString &file) {
            // No instrument is chosen for the sixteen channels up front: that
            // would load a piano's samples into each, which no tune plays.
            // Every tune chooses the instrument of each channel it uses
            // before its first note.
            return api->fluid_synth_sfload(synth, QFile::encodeName(file).constData(), 0) !=
                   FLUID_FAILED;
        });
    }
    double rate = 44100.0;
    if (built && built->settings)
        api->fluid_settings_getnum(built->settings, "synth.sample-rate", &rate);

    std::unique_lock guard(lock);
    if (state != State::Ending) {
        soundFont = font;
        sampleRate = static_cast<int>(rate);
        if (font.isEmpty()) {
            state = State::NoSynth;
        } else {
            // The synthesizer goes to the players before any output is tried,
            // so that the first block the output asks for already carries the
            // title tune. The output is opened at once to find a driver that
            // works; if nothing plays, it is let go after the usual quiet
            // spell.
            fluid = std::move(built);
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
            keepTime(guard);
            if (std::chrono::steady_clock::now() - lastTry >= kLookForAServerEvery)
                openOutput(guard, true);
            continue;
        }
        // Offline the output opens and closes at once, on the thread that asks.
        changed.wait(guard, [this] {
            return state == State::Ending || lost ||
                   (!offline && fluid && outputWanted != (state == State::OutputOpen));
        });
        if (state == State::Ending || lost) continue;
        if (outputWanted)
            openOutput(guard, false);
        else
            closeOutput(guard);
    }
    // Ending: the render already sends silence; close the output, then the
    // synthesizer goes.
    closeOutput(guard);
    fluid.reset();
    workerDone = true;
    changed.notify_all();
}

// With the lock held, on the worker; returns with it held. `again`: the
// output was lost and is looked for once more.
void Engine::Core::openOutput(std::unique_lock<std::mutex> &guard, bool again) {
    closeOutput(guard);    // what is left of a lost output
    Fluid &synth = *fluid; // only the worker replaces it
    const QStringList outputs =
        synth.outputName.isEmpty() ? audioOutputs() : QStringList{synth.outputName};
    [[maybe_unused]] const int rate = sampleRate;
    lastTry = std::chrono::steady_clock::now();
    inOutputCall = true;
    guard.unlock();
    fluid_audio_driver_t *driver = nullptr;
#if defined(TANABRILLA_PULSE_STREAM)
    std::unique_ptr<detail::PulseStream> stream;
#endif
    QString opened;
    for (const QString &name : outputs) {
        if (ending) break;
#if defined(TANABRILLA_PULSE_STREAM)
        if (name == kOwnStream) {
            detail::PulseStream::Opening how;
            how.sampleRate = rate;
            how.blockFrames = kBlockFrames;
            how.mayStartServer = !again;
            how.giveUp = &ending;
            stream = detail::PulseStream::open(
                how, [this](int len, float *left, float *right) { renderOut(len, left, right); },
                [this] { outputLost(); });
            if (stream) opened = name;
        } else
#endif
        {
            api->fluid_settings_setstr(synth.settings, "audio.driver", qPrintable(name));
            driver = api->new_fluid_audio_driver2(synth.settings, &Core::render, this);
            if (driver) opened = name;
        }
        if (!opened.isEmpty()) break;
    }
    guard.lock();
    inOutputCall = false;
    changed.notify_all();
    synth.driver = driver;
#if defined(TANABRILLA_PULSE_STREAM)
    synth.stream = std::move(stream);
#endif
    if (state == State::Ending) return;
    if (!opened.isEmpty()) {
        synth.outputName = opened;
        state = State::OutputOpen;
        if (lost) qCWarning(lcMusic, "Tanabrilla plays again through %s.", qPrintable(opened));
        lost = false;
        lossReported = false;
    } else if (synth.outputName.isEmpty()) {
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

// With the lock held.
void Engine::Core::reportLoss() {
    if (lossReported) return;
    qCWarning(lcMusic, "Tanabrilla has lost its sound output; the music goes on as soon as a "
                       "sound server is there again.");
    lossReported = true;
}

// With the lock held, on the worker; returns with it held.
void Engine::Core::closeOutput(std::unique_lock<std::mutex> &guard) {
    if (fluid && fluid->outputOpen()) {
        fluid_audio_driver_t *driver = std::exchange(fluid->driver, nullptr);
#if defined(TANABRILLA_PULSE_STREAM)
        std::unique_ptr<detail::PulseStream> stream = std::move(fluid->stream);
#endif
        inOutputCall = true;
        guard.unlock();
        // Each waits for its thread to finish its block.
#if defined(TANABRILLA_PULSE_STREAM)
        stream.reset();
#endif
        if (driver) api->delete_fluid_audio_driver(driver);
        guard.lock();
        inOutputCall = false;
        changed.notify_all();
    }
    if (state == State::OutputOpen && !lost) state = State::Ready;
}

// On the output's thread, once, when its server has gone. The worker takes
// it from here.
void Engine::Core::outputLost() {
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
void Engine::Core::keepTime(std::unique_lock<std::mutex> &) {
    const auto now = std::chrono::steady_clock::now();
    auto frames =
        static_cast<long>(std::chrono::duration<double>(now - timeKept).count() * sampleRate);
    timeKept = now;
    // A worker that was held up long does not catch up with all of it.
    frames = std::min(frames, static_cast<long>(sampleRate));
    float left[kBlockFrames];
    float right[kBlockFrames];
    while (frames > 0 && fluid && outputWanted) {
        const int len = static_cast<int>(std::min<long>(frames, kBlockFrames));
        std::fill_n(left, len, 0.0f);
        std::fill_n(right, len, 0.0f);
        renderLocked(len, left, right);
        frames -= len;
    }
}

// With the lock held: whatever the players loaded is let go with the
// synthesizer and its SoundFont.
void Engine::Core::becomeSilent() {
    for (detail::FluidDeck *deck : decks)
        deck->release();
    fluid.reset();
    outputWanted = false;
    state = State::NoSynth;
}

// With the lock held.
void Engine::Core::wantOutput() {
    quietFrames = 0;
    if (outputWanted || state == State::Ending) return;
    outputWanted = true;
    if (offline) state = State::OutputOpen;
    changed.notify_all();
}

// With the lock held and a synthesizer there; adds the synthesizer's output
// to the two buffers, and lets the output go once nothing is left to hear.
void Engine::Core::renderLocked(int len, float *left, float *right) {
    // Reverb and chorus go into the same two buffers as the dry sound.
    float *stereo[2] = {left, right};
    api->fluid_synth_process(fluid->synth, len, 2, stereo, 2, stereo);

    // Voices that are let go may ring on far below hearing for seconds; what
    // counts is what comes out.
    bool quiet = std::none_of(decks.begin(), decks.end(),
                              [](const detail::FluidDeck *deck) { return deck->sounding(); });
    for (int i = 0; quiet && i < len; ++i)
        quiet = std::fabs(left[i]) < kInaudible && std::fabs(right[i]) < kInaudible;
    quietFrames = quiet ? quietFrames + len : 0;
    if (outputWanted && quietFrames >= static_cast<long>(kLinger * sampleRate)) {
        outputWanted = false;
        if (offline) state = State::Ready;
        changed.notify_all();
    }
}

// On the output's thread.
void Engine::Core::renderOut(int len, float *left, float *right) {
    std::fill_n(left, len, 0.0f);
    std::fill_n(right, len, 0.0f);
    {
        std::lock_guard guard(lock);
        // Once ending, the zeroed buffers go out: silence.
        if (state != State::Ending && fluid) renderLocked(len, left, right);
    }
    if (const auto watch = g_outputWatch.load(std::memory_order_relaxed)) watch(left, right, len);
}

// On the synthesizer's audio thread.
int Engine::Core::render(void *self, int len, int, float **, int nout, float **out) {
    if (nout >= 2) static_cast<Core *>(self)->renderOut(len, out[0], out[1]);
    return FLUID_OK;
}

// What the tests may see of the engine's inside.
struct TestAccess {
    static Engine &engine() {
        Q_ASSERT(Engine::current());
        return *Engine::current();
    }

    static bool waitUntilLoaded() {
        Engine &e = engine();
        std::unique_lock guard(e.d->lock);
        e.d->changed.wait(guard, [&e] { return e.d->state != Engine::State::Loading; });
        return e.d->fluid != nullptr;
    }

    static bool outputOpen() {
        Engine &e = engine();
        std::lock_guard guard(e.d->lock);
        return e.d->outputWanted || e.d->state == Engine::State::OutputOpen;
    }

    static QString outputName() {
        Engine &e = engine();
        std::lock_guard guard(e.d->lock);
        return e.d->fluid ? e.d->fluid->outputName : QString();
    }

    static int sampleRate() {
        Engine &e = engine();
        std::lock_guard guard(e.d->lock);
        return e.d->sampleRate;
    }

    static std::optional<QString> setting(const char *name) {
        Engine &e = engine();
        std::lock_guard guard(e.d->lock);
        if (!e.d->fluid) return std::nullopt;
        fluid_settings_t *s = e.d->fluid->settings;
        switch (api->fluid_settings_get_type(s, name)) {
        case FLUID_INT_TYPE: {
            int value = 0;
            api->fluid_settings_getint(s, name, &value);
            return QString::number(value);
        }
        case FLUID_NUM_TYPE: {
            double value = 0;
            api->fluid_settings_getnum(s, name, &value);
            return QString::number(value);
        }
        case FLUID_STR_TYPE: {
            char *value = nullptr;
            api->fluid_settings_dupstr(s, name, &value);
            const QString text = QString::fromUtf8(value);
            api->fluid_free(value);
            return text;
        }
        default:
            return std::nullopt;
        }
    }

    // The offline output: advances the synthesizer by `len` frames into
    // `left` and `right` if the output is held, as a device would.
    static bool renderOffline(int len, float *left, float *right) {
        Engine &e = engine();
        if (!e.d->offline) return false;
        std::fill_n(left, len, 0.0f);
        std::fill_n(right, len, 0.0f);
        std::lock_guard guard(e.d->lock);
        // A closed output renders nothing, and the players stand still, as
        // they do with a real device closed.
        if (e.d->state == Engine::State::Ending || !e.d->fluid || !e.d->outputWanted) return true;
        e.d->renderLocked(len, left, right);
        return true;
    }
};

} // namespace music

namespace music::testing {

bool waitUntilReady() {
    const bool loaded = TestAccess::waitUntilLoaded();
    QCoreApplication::sendPostedEvents(&TestAccess::engine(), QEvent::MetaCall);
    return loaded;
}

bool outputOpen() { return TestAccess::outputOpen(); }

int sampleRate() { return TestAccess::sampleRate(); }

QString outputName() { return TestAccess::outputName(); }

std::optional<QString> setting(const char *name) { return TestAccess::setting(name); }

void watchOutput(OutputWatch watch) { g_outputWatch = watch; }

void loadFluidSynthAs(const QStringList &names) {
    Q_ASSERT(!Engine::current());
    g_libraryNamesForTests = names;
}

std::vector<float> renderSeconds(double seconds) {
    const auto total = static_cast<std::size_t>(std::lround(seconds * sampleRate()));
    std::vector<float> out(total, 0.0f);
    // The synthesizer's own block size, so that an end is heard by the GUI
    // thread within a block, as with a real device's short periods.
    constexpr std::size_t slice = 64;
    float left[slice];
    float right[slice];
    for (std::size_t done = 0; done < total; done += slice) {
        const std::size_t n = std::min(slice, total - done);
        if (!TestAccess::renderOffline(static_cast<int>(n), left, right)) return {};
        for (std::size_t i = 0; i < n; ++i)
            out[done + i] = 0.5f * (left[i] + right[i]);
        QCoreApplication::sendPostedEvents();
    }
    return out;
}

} // namespace music::testing
