#include "music/engine.h"
#include "music/testing.h"

#if defined(TANABRILLA_PULSE_STREAM)
#include "music/pulsestream.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <fluidsynth.h>

#if defined(Q_OS_LINUX)
#include <cstdarg>
#include <cstdio>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

// Silent unless asked for, but for the one line that says why there is no
// music: a game without a sound card is not an error worth a line.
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
std::vector<std::pair<QString, int>> libraryNames() {
    std::vector<std::pair<QString, int>> names;
    if (g_libraryNamesForTests) {
        for (const QString &name : *g_libraryNamesForTests)
            names.emplace_back(name, -1);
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
#define TANABRILLA_DECLARE(name) decltype(&::name) name = nullptr;
    TANABRILLA_FLUIDSYNTH_FUNCTIONS(TANABRILLA_DECLARE)
#undef TANABRILLA_DECLARE

    // On the worker; false when the library or one of its functions is
    // missing.
    bool load() {
        static QLibrary library; // loaded until the process ends
        bool loaded = false;
        for (const auto &[name, version] : libraryNames()) {
            if (version < 0)
                library.setFileName(name);
            else
                library.setFileNameAndVersion(name, version);
            if ((loaded = library.load())) break;
        }
        if (!loaded) return false;
        bool complete = true;
#define TANABRILLA_RESOLVE(name)                                                                   \
    name = reinterpret_cast<decltype(name)>(library.resolve(#name));                               \
    complete = complete && name;
        TANABRILLA_FLUIDSYNTH_FUNCTIONS(TANABRILLA_RESOLVE)
#undef TANABRILLA_RESOLVE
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

#if defined(Q_OS_LINUX)
void forwardAlsa(const char *file, int line, const char *function, int err, const char *format,
                 ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qCDebug(lcMusic, "ALSA %s:%d (%s) %d: %s", file, line, function, err, text);
}
#endif

// The desktop's view of our sound, set before the first connection to the
// sound server and before any thread of ours runs: the environment is read
// unguarded by the sound server's client library. Mixers then list the
// stream under the game's name and icon, with the role of a game.
void introduceToTheDesktop() {
#if defined(Q_OS_LINUX)
    const std::pair<const char *, const char *> properties[] = {
        // The driver names its connection "FluidSynth"; only an override
        // replaces a name the program gives.
        {"PULSE_PROP_OVERRIDE_application.name", "Tanabrilla"},
        {"PULSE_PROP_application.icon_name", TANABRILLA_APP_ID},
        {"PULSE_PROP_media.role", "game"},
    };
    for (const auto &[name, value] : properties)
        if (!qEnvironmentVariableIsSet(name)) qputenv(name, value);
#endif
}

// On the worker, once FluidSynth has brought ALSA's library in and before any
// driver is opened.
void quietenAlsa() {
#if defined(Q_OS_LINUX)
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    QLibrary alsa(QStringLiteral("asound"), 2);
    if (!alsa.load()) return; // left loaded: FluidSynth needs it
    if (auto set = reinterpret_cast<int (*)(Handler)>(alsa.resolve("snd_lib_error_set_handler")))
        set(&forwardAlsa);
#endif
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

void logNoSoundFont(const QStringList &candidates) {
#if defined(Q_OS_LINUX)
    const char *remedy = "install the package timgm6mb-soundfont, or put a SoundFont named "
                         "tanabrilla.sf2 beside the program";
#else
    const char *remedy = "put a SoundFont named tanabrilla.sf2 beside the program";
#endif
    qCWarning(lcMusic, "Tanabrilla plays no music: no SoundFont found (looked for %s); %s.",
              qPrintable(candidates.join(QStringLiteral(", "))), remedy);
}

// Below half the step of sixteen-bit output nothing can be heard.
constexpr float kInaudible = 1.0f / 65536.0f;
// How long the output stays open once all is quiet: it spans the moment
// between a looping tune's end and its restart from the GUI thread.
constexpr double kLinger = 0.25;

} // namespace

// The synthesizer's handles. The settings must outlive the synthesizer and
// its MIDI players, which read them until they are deleted.
struct Engine::Fluid {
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

namespace detail {

class FluidDeck final : public Deck {
public:
    // With the engine's lock held.
    FluidDeck(Engine *engine, fluid_player_t *player, QObject *context,
              std::function<void(quint64)> ended)
        : m_engine(engine), m_player(player), m_context(context), m_ended(std::move(ended)) {
        api->fluid_player_set_tick_callback(m_player, &FluidDeck::onTick, this);
        m_engine->m_decks.insert(this);
    }

    ~FluidDeck() override {
        if (!m_engine) return;
        std::lock_guard guard(m_engine->m_lock);
        m_engine->m_decks.erase(this);
        release();
    }

    // With the lock held: the tune goes, and with it the deck's sound.
    void release() {
        if (!m_player) return;
        api->fluid_player_stop(m_player);
        api->delete_fluid_player(m_player);
        m_player = nullptr;
        if (m_engine->m_fluid) api->fluid_synth_all_notes_off(m_engine->m_fluid->synth, -1);
    }

    // With the lock held, as the engine goes.
    void orphan() {
        release();
        m_engine = nullptr;
    }

    void play(int tick, quint64 generation) override {
        if (!m_engine) return;
        std::lock_guard guard(m_engine->m_lock);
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
        m_engine->wantOutput();
    }

    void stop() override {
        if (!m_engine) return;
        std::lock_guard guard(m_engine->m_lock);
        if (!m_player) return;
        api->fluid_player_stop(m_player);
        api->fluid_synth_all_notes_off(m_engine->m_fluid->synth, -1);
    }

    int position(int length) const override {
        if (!m_engine) return m_endPosted ? length : std::clamp(m_start, 0, length);
        std::lock_guard guard(m_engine->m_lock);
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

    Engine *m_engine; // nothing once the engine has gone; GUI thread only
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

QStringList soundFontCandidates(const QString &programDir, const QString &root) {
    QStringList found{
        programDir + QStringLiteral("/tanabrilla.sf2"),
        QDir(programDir).filePath(QStringLiteral("../Resources/tanabrilla.sf2")), // macOS bundle
    };
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString sf2 = root + QStringLiteral("/usr/share/sounds/sf2");
    const QString sf3 = root + QStringLiteral("/usr/share/sounds/sf3");
    const QString shared = root + QStringLiteral("/usr/share/soundfonts");
    found << sf2 + QStringLiteral("/TimGM6mb.sf2")   // Debian's timgm6mb-soundfont
          << sf2 + QStringLiteral("/default-GM.sf2") // Debian's choice among those installed
          << sf3 + QStringLiteral("/default-GM.sf3") << shared + QStringLiteral("/default.sf2");
    for (const QString &folder : {sf2, sf3, shared}) {
        const QStringList names = QDir(folder).entryList(
            {QStringLiteral("*.sf2"), QStringLiteral("*.sf3")}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            if (!found.contains(path)) found << path;
        }
    }
#else
    Q_UNUSED(root);
#endif
    return found;
}

QString firstSoundFont(const QStringList &candidates) {
    for (const QString &path : candidates) {
        // A SoundFont is a RIFF file of the form "sfbk", whatever its name.
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = file.read(12);
        if (head.size() == 12 && head.startsWith("RIFF") && head.endsWith("sfbk")) return path;
    }
    return {};
}

} // namespace detail

Engine::Engine(Output output, QStringList soundFonts, Start start)
    : m_offline(output == Output::Offline), m_soundFonts(std::move(soundFonts)),
      m_go(start == Start::Now) {
    Q_ASSERT(!g_current);
    g_current = this;
    introduceToTheDesktop();
    if (auto *application = QCoreApplication::instance()) {
        m_programDir = QCoreApplication::applicationDirPath();
        connect(application, &QCoreApplication::aboutToQuit, this, &Engine::end);
    }
    m_worker = std::thread([this] { run(); });
}

Engine::~Engine() {
    end();
    m_worker.join();
    std::lock_guard guard(m_lock);
    for (detail::FluidDeck *deck : m_decks)
        deck->orphan();
    m_decks.clear();
    g_current = nullptr;
}

void Engine::beginLoading() {
    std::lock_guard guard(m_lock);
    m_go = true;
    m_changed.notify_all();
}

Engine *Engine::current() { return g_current; }

Engine::State Engine::state() const {
    std::lock_guard guard(m_lock);
    return m_state;
}

QString Engine::soundFont() const {
    std::lock_guard guard(m_lock);
    return m_soundFont;
}

void Engine::end() {
    std::lock_guard guard(m_lock);
    if (m_state == State::Ending) return;
    // From here the render sends silence: the tune is cut at the next block.
    m_state = State::Ending;
    for (detail::FluidDeck *deck : m_decks)
        deck->release();
    m_changed.notify_all();
}

std::unique_ptr<detail::Deck> Engine::load(const QByteArray &midi, QObject *context,
                                           std::function<void(quint64)> ended) {
    std::lock_guard guard(m_lock);
    if (m_state != State::Ready && m_state != State::OutputOpen) return nullptr;
    fluid_player_t *player = api->new_fluid_player(m_fluid->synth);
    if (!player) return nullptr;
    if (api->fluid_player_add_mem(player, midi.constData(), static_cast<size_t>(midi.size())) !=
        FLUID_OK) {
        api->delete_fluid_player(player);
        return nullptr;
    }
    return std::make_unique<detail::FluidDeck>(this, player, context, std::move(ended));
}

void Engine::run() {
    {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [this] { return m_go || m_state == State::Ending; });
        if (m_state == State::Ending) return;
    }
    // Built outside the lock: nothing else sees it until it is published.
    std::unique_ptr<Fluid> fluid;
    QString font;
    if (!loadFluidSynth()) {
        qCWarning(lcMusic, "Tanabrilla plays no music: the FluidSynth library is missing.");
    } else {
        quietenAlsa(); // a machine without a sound card prints nothing
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            api->fluid_set_log_function(level, forwardLog, nullptr);
        fluid = std::make_unique<Fluid>();
    }
    if (fluid && fluid->synth) {
        const QStringList candidates =
            m_soundFonts.isEmpty() ? detail::soundFontCandidates(m_programDir) : m_soundFonts;
        font = detail::firstSoundFont(candidates);
        // No instrument is chosen for the sixteen channels up front: that
        // would load a piano's samples into each, which no tune plays. Every
        // tune chooses the instrument of each channel it uses before its
        // first note.
        if (font.isEmpty())
            logNoSoundFont(candidates);
        else if (api->fluid_synth_sfload(fluid->synth, QFile::encodeName(font).constData(), 0) ==
                 FLUID_FAILED)
            font.clear();
    }
    double rate = 44100.0;
    if (fluid && fluid->settings)
        api->fluid_settings_getnum(fluid->settings, "synth.sample-rate", &rate);

    std::unique_lock guard(m_lock);
    if (m_state == State::Ending) return; // `fluid` goes with the worker
    m_soundFont = font;
    m_sampleRate = static_cast<int>(rate);
    if (font.isEmpty()) {
        m_state = State::NoSynth;
    } else {
        // The synthesizer goes to the players before any output is tried, so
        // that the first block the output asks for already carries the title
        // tune. The output is opened at once to find a driver that works; if
        // nothing plays, it is let go after the usual quiet spell.
        m_fluid = std::move(fluid);
        m_state = State::Ready;
        m_outputWanted = !m_offline;
    }
    m_changed.notify_all();
    QMetaObject::invokeMethod(this, &Engine::started, Qt::QueuedConnection);

    for (;;) {
        // Offline the output opens and closes at once, on the thread that asks.
        m_changed.wait(guard, [this] {
            return m_state == State::Ending ||
                   (!m_offline && m_fluid && m_outputWanted != (m_state == State::OutputOpen));
        });
        if (m_state == State::Ending) break;
        if (m_outputWanted)
            openOutput(guard);
        else
            closeOutput(guard);
    }
    // Ending: the render already sends silence; close the output, then the
    // synthesizer goes.
    closeOutput(guard);
    m_fluid.reset();
}

// With the lock held, on the worker; returns with it held.
void Engine::openOutput(std::unique_lock<std::mutex> &guard) {
    Fluid &fluid = *m_fluid; // only the worker replaces it
    const QStringList outputs =
        fluid.outputName.isEmpty() ? audioOutputs() : QStringList{fluid.outputName};
    [[maybe_unused]] const int rate = m_sampleRate;
    guard.unlock();
    fluid_audio_driver_t *driver = nullptr;
#if defined(TANABRILLA_PULSE_STREAM)
    std::unique_ptr<detail::PulseStream> stream;
#endif
    QString opened;
    for (const QString &name : outputs) {
#if defined(TANABRILLA_PULSE_STREAM)
        if (name == kOwnStream) {
            stream = detail::PulseStream::open(
                rate, kBlockFrames,
                [this](int len, float *left, float *right) { renderOut(len, left, right); });
            if (stream) opened = name;
        } else
#endif
        {
            api->fluid_settings_setstr(fluid.settings, "audio.driver", qPrintable(name));
            driver = api->new_fluid_audio_driver2(fluid.settings, &Engine::render, this);
            if (driver) opened = name;
        }
        if (!opened.isEmpty()) break;
    }
    guard.lock();
    fluid.driver = driver;
#if defined(TANABRILLA_PULSE_STREAM)
    fluid.stream = std::move(stream);
#endif
    if (m_state == State::Ending) return;
    if (!opened.isEmpty()) {
        fluid.outputName = opened;
        m_state = State::OutputOpen;
    } else if (fluid.outputName.isEmpty()) {
        becomeSilent(); // no output at all on this machine
    } else {
        m_outputWanted = false; // the players stay silent until the next play
    }
}

// With the lock held, on the worker; returns with it held.
void Engine::closeOutput(std::unique_lock<std::mutex> &guard) {
    if (m_fluid && m_fluid->outputOpen()) {
        fluid_audio_driver_t *driver = std::exchange(m_fluid->driver, nullptr);
#if defined(TANABRILLA_PULSE_STREAM)
        std::unique_ptr<detail::PulseStream> stream = std::move(m_fluid->stream);
#endif
        guard.unlock();
        // Each waits for its thread to finish its block.
#if defined(TANABRILLA_PULSE_STREAM)
        stream.reset();
#endif
        if (driver) api->delete_fluid_audio_driver(driver);
        guard.lock();
    }
    if (m_state == State::OutputOpen) m_state = State::Ready;
}

// With the lock held: whatever the players loaded is let go with the
// synthesizer and its SoundFont.
void Engine::becomeSilent() {
    for (detail::FluidDeck *deck : m_decks)
        deck->release();
    m_fluid.reset();
    m_outputWanted = false;
    m_state = State::NoSynth;
}

// With the lock held.
void Engine::wantOutput() {
    m_quietFrames = 0;
    if (m_outputWanted || m_state == State::Ending) return;
    m_outputWanted = true;
    if (m_offline) m_state = State::OutputOpen;
    m_changed.notify_all();
}

// With the lock held and a synthesizer there; adds the synthesizer's output
// to the two buffers, and lets the output go once nothing is left to hear.
void Engine::renderLocked(int len, float *left, float *right) {
    // Reverb and chorus go into the same two buffers as the dry sound.
    float *stereo[2] = {left, right};
    api->fluid_synth_process(m_fluid->synth, len, 2, stereo, 2, stereo);

    // Voices that are let go may ring on far below hearing for seconds; what
    // counts is what comes out.
    bool quiet = std::none_of(m_decks.begin(), m_decks.end(),
                              [](const detail::FluidDeck *deck) { return deck->sounding(); });
    for (int i = 0; quiet && i < len; ++i)
        quiet = std::fabs(left[i]) < kInaudible && std::fabs(right[i]) < kInaudible;
    m_quietFrames = quiet ? m_quietFrames + len : 0;
    if (m_outputWanted && m_quietFrames >= static_cast<long>(kLinger * m_sampleRate)) {
        m_outputWanted = false;
        if (m_offline) m_state = State::Ready;
        m_changed.notify_all();
    }
}

// On the output's thread.
void Engine::renderOut(int len, float *left, float *right) {
    std::fill_n(left, len, 0.0f);
    std::fill_n(right, len, 0.0f);
    {
        std::lock_guard guard(m_lock);
        // Once ending, the zeroed buffers go out: silence.
        if (m_state != State::Ending && m_fluid) renderLocked(len, left, right);
    }
    if (const auto watch = g_outputWatch.load(std::memory_order_relaxed)) watch(left, right, len);
}

// On the synthesizer's audio thread.
int Engine::render(void *self, int len, int, float **, int nout, float **out) {
    if (nout >= 2) static_cast<Engine *>(self)->renderOut(len, out[0], out[1]);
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
        std::unique_lock guard(e.m_lock);
        e.m_changed.wait(guard, [&e] { return e.m_state != Engine::State::Loading; });
        return e.m_fluid != nullptr;
    }

    static bool outputOpen() {
        Engine &e = engine();
        std::lock_guard guard(e.m_lock);
        return e.m_outputWanted || e.m_state == Engine::State::OutputOpen;
    }

    static QString outputName() {
        Engine &e = engine();
        std::lock_guard guard(e.m_lock);
        return e.m_fluid ? e.m_fluid->outputName : QString();
    }

    static int sampleRate() {
        Engine &e = engine();
        std::lock_guard guard(e.m_lock);
        return e.m_sampleRate;
    }

    static std::optional<QString> setting(const char *name) {
        Engine &e = engine();
        std::lock_guard guard(e.m_lock);
        if (!e.m_fluid) return std::nullopt;
        fluid_settings_t *s = e.m_fluid->settings;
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
        if (!e.m_offline) return false;
        std::fill_n(left, len, 0.0f);
        std::fill_n(right, len, 0.0f);
        std::lock_guard guard(e.m_lock);
        // A closed output renders nothing, and the players stand still, as
        // they do with a real device closed.
        if (e.m_state == Engine::State::Ending || !e.m_fluid || !e.m_outputWanted) return true;
        e.renderLocked(len, left, right);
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
