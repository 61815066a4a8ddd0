#include "music/testing.h"

#include "music/engine.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace music::testing {

bool waitUntilReady(Engine &engine) {
    const bool loaded = engine.waitUntilLoaded();
    QCoreApplication::sendPostedEvents(&engine, QEvent::MetaCall);
    return loaded;
}

std::vector<float> renderSeconds(Engine &engine, double seconds) {
    const auto total = static_cast<std::size_t>(std::lround(seconds * engine.sampleRate()));
    std::vector<float> out(total, 0.0f);
    // The synthesizer's own block size, so that an end is heard by the GUI
    // thread within a block, as with a real device's short periods.
    constexpr std::size_t slice = 64;
    float left[slice];
    float right[slice];
    for (std::size_t done = 0; done < total; done += slice) {
        const std::size_t n = std::min(slice, total - done);
        if (!engine.render(static_cast<int>(n), left, right)) return {};
        for (std::size_t i = 0; i < n; ++i)
            out[done + i] = 0.5f * (left[i] + right[i]);
        QCoreApplication::sendPostedEvents();
    }
    return out;
}

} // namespace music::testing
