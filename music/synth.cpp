#include "music/synth.h"

#include "music/core.h"
#include "music/library.h"
#include "music/log.h"

#include <QFile>

#include <fluidsynth.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace music::detail {

namespace {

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

// The names the library goes by in the usual builds, best first. The engine
// is built against version 3 of the library's binary interface; one of
// another version may lack a function or take other arguments, so none is
// tried, even where the loader would find one under the bare name.
std::vector<LibraryName> libraryNames(const QStringList &given) {
    std::vector<LibraryName> names;
    if (!given.isEmpty()) {
        for (const QString &name : given)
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

    bool load(const QStringList &names) {
        const auto found = Library::load(libraryNames(names));
        if (!found) return false;
        const Library &library = *found;
        bool complete = true;
        TANABRILLA_FLUIDSYNTH_FUNCTIONS(TANABRILLA_LIBRARY_RESOLVE)
        return complete;
    }
};

// Set by the first engine's worker before it publishes anything; every use
// comes after a synthesizer exists, which only a loaded table makes.
const FluidSynthApi *api = nullptr;

void forwardLog(int level, const char *message, void *) {
    qCDebug(lcMusic, "fluidsynth (%d): %s", level, message);
}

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

} // namespace

bool loadFluidSynth(const QStringList &names) {
    static FluidSynthApi table;
    static const bool loaded = [&names] {
        if (!table.load(names)) return false;
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            table.fluid_set_log_function(level, forwardLog, nullptr);
        return true;
    }(); // once, whichever engine asks first
    api = loaded ? &table : nullptr;
    return loaded;
}

struct Synth::Handles {
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
};

class Synth::Driver {
public:
    Driver(Render render, void *data) : render(render), data(data) {}
    ~Driver() {
        if (driver) api->delete_fluid_audio_driver(driver);
    }
    Driver(const Driver &) = delete;
    Driver &operator=(const Driver &) = delete;

    // On the synthesizer's audio thread.
    static int process(void *self, int len, int, float **, int nout, float **out) {
        auto *opened = static_cast<Driver *>(self);
        if (nout >= 2) opened->render(opened->data, len, out[0], out[1]);
        return FLUID_OK;
    }

    const Render render;
    void *const data;
    fluid_audio_driver_t *driver = nullptr;
};

void Synth::DriverDeleter::operator()(Driver *driver) const { delete driver; }

std::unique_ptr<Synth> Synth::make() {
    std::unique_ptr<Synth> made(new Synth);
    made->h = std::make_unique<Handles>();
    made->h->settings = api->new_fluid_settings();
    if (!made->h->settings) return nullptr;
    configure(made->h->settings);
    made->h->synth = api->new_fluid_synth(made->h->settings);
    if (!made->h->synth) return nullptr;
    return made;
}

Synth::~Synth() {
    if (!h) return;
    if (h->synth) api->delete_fluid_synth(h->synth);
    if (h->settings) api->delete_fluid_settings(h->settings);
}

bool Synth::loadSoundFont(const QString &file) {
    // No instrument is chosen for the sixteen channels up front: that would
    // load a piano's samples into each, which no tune plays. Every tune
    // chooses the instrument of each channel it uses before its first note.
    return api->fluid_synth_sfload(h->synth, QFile::encodeName(file).constData(), 0) !=
           FLUID_FAILED;
}

int Synth::sampleRate() const {
    double rate = 44100.0;
    api->fluid_settings_getnum(h->settings, "synth.sample-rate", &rate);
    return static_cast<int>(rate);
}

void Synth::process(int len, float *left, float *right) {
    float *stereo[2] = {left, right};
    api->fluid_synth_process(h->synth, len, 2, stereo, 2, stereo);
}

void Synth::allNotesOff() { api->fluid_synth_all_notes_off(h->synth, -1); }

std::optional<QString> Synth::setting(const char *name) const {
    fluid_settings_t *s = h->settings;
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

Synth::DriverPtr Synth::openDriver(const QString &name, Render render, void *data) {
    DriverPtr opened(new Driver(render, data));
    api->fluid_settings_setstr(h->settings, "audio.driver", qPrintable(name));
    opened->driver = api->new_fluid_audio_driver2(h->settings, &Driver::process, opened.get());
    if (!opened->driver) return nullptr;
    return opened;
}

class FluidLoadedTune final : public LoadedTune {
public:
    // With the engine's lock held.
    FluidLoadedTune(EngineCore *core, fluid_player_t *player, QObject *context,
                    std::function<void(quint64)> ended)
        : m_core(core), m_player(player), m_context(context), m_ended(std::move(ended)) {
        api->fluid_player_set_tick_callback(m_player, &FluidLoadedTune::onTick, this);
        m_core->loadedTunes.insert(this);
    }

    ~FluidLoadedTune() override {
        if (!m_core) return;
        std::lock_guard guard(m_core->lock);
        m_core->loadedTunes.erase(this);
        release();
    }

    // With the lock held: the tune goes, and with it its sound.
    void release() {
        if (!m_player) return;
        api->fluid_player_stop(m_player);
        api->delete_fluid_player(m_player);
        m_player = nullptr;
        if (m_core->synth) m_core->synth->allNotesOff();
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
        m_core->synth->allNotesOff();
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
        auto *self = static_cast<FluidLoadedTune *>(data);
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

    EngineCore *m_core; // nothing once the engine has gone; GUI thread only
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

std::unique_ptr<LoadedTune> loadTune(EngineCore &core, const QByteArray &midi, QObject *context,
                                     std::function<void(quint64)> ended) {
    fluid_player_t *player = api->new_fluid_player(core.synth->h->synth);
    if (!player) return nullptr;
    if (api->fluid_player_add_mem(player, midi.constData(), static_cast<size_t>(midi.size())) !=
        FLUID_OK) {
        api->delete_fluid_player(player);
        return nullptr;
    }
    return std::make_unique<FluidLoadedTune>(&core, player, context, std::move(ended));
}

void release(FluidLoadedTune &loaded) { loaded.release(); }
void orphan(FluidLoadedTune &loaded) { loaded.orphan(); }
bool sounding(const FluidLoadedTune &loaded) { return loaded.sounding(); }

} // namespace music::detail
