#include "toolkit/random.h"

#include <QTime>

#include <bit>

namespace tk {

namespace {

// SplitMix64: a fast generator whose every output is a strong mix of its
// state, so neighbouring seeds give unrelated sequences.
std::uint64_t splitmix(std::uint64_t &state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Each process starts its re-seed counter somewhere else, so two runs started
// in the same millisecond still deal differently.
std::uint64_t processSalt() {
    static int anchor;
    return reinterpret_cast<std::uintptr_t>(&anchor) ^
           static_cast<std::uint64_t>(QTime::currentTime().msecsSinceStartOfDay()) << 20;
}

} // namespace

Random::Random() : m_reseeds(processSalt()) { reseedFromClock(); }

void Random::reseed(double secondsSinceMidnight) {
    std::uint64_t mix = std::bit_cast<std::uint64_t>(secondsSinceMidnight);
    const std::uint64_t time = splitmix(mix);
    std::uint64_t count = ++m_reseeds;
    m_state = time ^ splitmix(count);
}

void Random::reseedFromClock() { reseed(m_clock ? m_clock() : secondsSinceMidnight()); }

void Random::setClock(std::function<double()> clock) { m_clock = std::move(clock); }

double Random::next() {
    // The top 53 bits make a double with every value equally likely.
    return static_cast<double>(splitmix(m_state) >> 11) * 0x1.0p-53;
}

double secondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

} // namespace tk
