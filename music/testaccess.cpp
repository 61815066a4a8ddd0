#include "music/core.h"
#include "music/testing.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace music {

// What the tests may see of the engine's inside.
struct TestAccess {
    static Engine &engine() {
        Q_ASSERT(detail::engineOfTheMoment());
        return *detail::engineOfTheMoment();
    }

    static bool waitUntilLoaded() {
        Engine &e = engine();
        std::unique_lock guard(e.d->lock);
        e.d->changed.wait(guard, [&e] { return e.d->state != Engine::State::Loading; });
        return e.d->synth != nullptr;
    }

    static bool outputOpen() {
        Engine &e = engine();
        std::lock_guard guard(e.d->lock);
        return e.d->outputWanted || e.d->state == Engine::State::OutputOpen;
    }

    static QString outputName() {
        Engine &e = engine();
        std::lock_guard guard(e.d->lock);
        return e.d->synth ? e.d->outputName : QString();
    }

    static int sampleRate() {
        Engine &e = engine();
        std::lock_guard guard(e.d->lock);
        return e.d->sampleRate;
    }

    static std::optional<QString> setting(const char *name) {
        Engine &e = engine();
        std::lock_guard guard(e.d->lock);
        if (!e.d->synth) return std::nullopt;
        return e.d->synth->setting(name);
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
        if (e.d->state == Engine::State::Ending || !e.d->synth || !e.d->outputWanted) return true;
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

Engine *currentEngine() { return detail::engineOfTheMoment(); }

bool outputOpen() { return TestAccess::outputOpen(); }

int sampleRate() { return TestAccess::sampleRate(); }

QString outputName() { return TestAccess::outputName(); }

std::optional<QString> setting(const char *name) { return TestAccess::setting(name); }

void watchOutput(OutputWatch watch) { detail::watchOutput(watch); }

void loadFluidSynthAs(const QStringList &names) {
    Q_ASSERT(!detail::engineOfTheMoment());
    detail::loadFluidSynthAs(names);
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
