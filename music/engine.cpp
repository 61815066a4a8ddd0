#include "music/engine.h"

#include "music/core.h"
#include "music/environment.h"
#include "music/log.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <utility>

// Silent unless asked for, but for the lines that say why there is no music
// or what became of it: a game without a sound card is not an error worth a
// line.
Q_LOGGING_CATEGORY(lcMusic, "tanabrilla.music", QtWarningMsg)

namespace music {

namespace {

// The one engine alive, for the exit hook, which exit() calls with nothing
// in hand. Everything that plays is handed its engine.
Engine *g_current = nullptr;

// How long an engine that goes waits for its worker to let go of the output.
// Closing a healthy output takes a few milliseconds; a worker still inside a
// sound server that has stopped answering (frozen, or being replaced) may
// stay there for the server's own half-minute time-out, and the program does
// not wait for it.
constexpr std::chrono::milliseconds kLongestWaitForTheWorker{150};

} // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : d(std::make_shared<detail::EngineCore>(std::move(options))) {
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
                                   if (Engine *engine = g_current) engine->finish();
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
        for (detail::FluidLoadedTune *loaded : d->loadedTunes)
            detail::orphan(*loaded);
        d->loadedTunes.clear();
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

const Engine *Engine::endedAtExit() { return g_current; }

Engine::State Engine::state() const {
    std::lock_guard guard(d->lock);
    return d->state;
}

QString Engine::soundFont() const {
    std::lock_guard guard(d->lock);
    return d->soundFont;
}

void Engine::setLevel(double level) {
    std::lock_guard guard(d->lock);
    const auto wanted = static_cast<float>(std::clamp(level, 0.0, 1.0));
    if (wanted == d->level) return;
    d->level = wanted;
    d->dropQueued = d->state == State::OutputOpen && !d->offline;
    d->changed.notify_all();
}

double Engine::level() const {
    std::lock_guard guard(d->lock);
    return d->level;
}

void Engine::end() {
    std::lock_guard guard(d->lock);
    if (d->state == State::Ending) return;
    // From here the render sends silence: the tune is cut at the next block.
    d->state = State::Ending;
    d->ending = true;
    for (detail::FluidLoadedTune *loaded : d->loadedTunes)
        detail::release(*loaded);
    d->changed.notify_all();
}

bool Engine::waitUntilLoaded() const {
    std::unique_lock guard(d->lock);
    d->changed.wait(guard, [this] { return d->state != State::Loading; });
    return d->synth != nullptr;
}

bool Engine::holdsOutput() const {
    std::lock_guard guard(d->lock);
    return d->outputWanted || d->state == State::OutputOpen;
}

QString Engine::outputName() const {
    std::lock_guard guard(d->lock);
    return d->synth ? d->outputName : QString();
}

int Engine::sampleRate() const {
    std::lock_guard guard(d->lock);
    return d->sampleRate;
}

std::optional<QString> Engine::setting(const char *name) const {
    std::lock_guard guard(d->lock);
    if (!d->synth) return std::nullopt;
    return d->synth->setting(name);
}

bool Engine::render(int len, float *left, float *right) {
    if (!d->offline) return false;
    std::fill_n(left, len, 0.0f);
    std::fill_n(right, len, 0.0f);
    std::lock_guard guard(d->lock);
    // A closed output renders nothing, and the players stand still, as they
    // do with a real device closed.
    if (d->state == State::Ending || !d->synth || !d->outputWanted) return true;
    d->renderLocked(len, left, right);
    return true;
}

std::unique_ptr<detail::LoadedTune> Engine::load(const QByteArray &midi, QObject *context,
                                                 std::function<void(quint64)> ended) {
    std::lock_guard guard(d->lock);
    if (d->state != State::Ready && d->state != State::OutputOpen) return nullptr;
    return detail::loadTune(*d, midi, context, std::move(ended));
}

} // namespace music
