#pragma once

// Listening to offline renders: loudness of stretches of samples, and
// rendering until something has happened.

#include "music/engine.h"
#include "music/player.h"
#include "music/testing.h"

#include <QSignalSpy>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace sound {

// Below this a stretch counts as silence; above the other, as music. The gap
// between them keeps release and reverb tails out of both verdicts.
constexpr double silent = 1e-4;
constexpr double audible = 2e-3;

inline std::size_t samples(const music::Engine &engine, double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * engine.sampleRate()));
}

inline double rms(const std::vector<float> &s, std::size_t from, std::size_t to) {
    to = std::min(to, s.size());
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

inline double rms(const std::vector<float> &s) { return rms(s, 0, s.size()); }

// Loudness of the last `seconds` of a fresh render of `total` seconds: what
// is left once tails of earlier sounds have died away.
inline double tailLoudness(music::Engine &engine, double total, double seconds) {
    const auto s = music::testing::renderSeconds(engine, total);
    return rms(s, s.size() - samples(engine, seconds), s.size());
}

// Renders slice by slice onto `out` until `done()` holds or `limit` seconds
// have been rendered; returns whether it held.
template <class Done>
bool renderUntil(music::Engine &engine, std::vector<float> &out, Done done, double limit) {
    const double slice = 64.0 / engine.sampleRate();
    for (double t = 0; t < limit; t += slice) {
        if (done()) return true;
        const auto s = music::testing::renderSeconds(engine, slice);
        out.insert(out.end(), s.begin(), s.end());
    }
    return done();
}

// Plays a tune under the looping rule and renders until it first comes to its
// end; what was heard until then is in `heard`.
inline bool playToFirstLoop(music::Engine &engine, music::Player &player, std::vector<float> &heard,
                            double limit) {
    music::keepLooping(player);
    QSignalSpy notified(&player, &music::Player::notify);
    player.open();
    player.play();
    return renderUntil(
        engine, heard, [&] { return notified.count() > 0; }, limit);
}

// Loudness in consecutive 50 ms windows from `from`, `count` of them.
inline std::vector<double> envelope(const music::Engine &engine, const std::vector<float> &s,
                                    std::size_t from, int count) {
    const std::size_t w = samples(engine, 0.05);
    std::vector<double> e;
    for (int i = 0; i < count; ++i)
        e.push_back(rms(s, from + i * w, from + (i + 1) * w));
    return e;
}

// Pearson correlation of two loudness envelopes: near 1 when they rise and
// fall together, as the same notes do.
inline double correlation(const std::vector<double> &a, const std::vector<double> &b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace sound
