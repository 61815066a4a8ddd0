#pragma once

#include <cstdint>
#include <functional>

namespace tk {

// Uniform values in [0, 1), re-seeded from the time of day. The game re-seeds
// before every attempt of a draw, many attempts per clock tick, so a re-seed
// with an unchanged time must still give a sequence never drawn before: each
// re-seed mixes the time with how many re-seeds came before it.
class Random {
public:
    Random();

    void reseed(double secondsSinceMidnight);
    void reseedFromClock();
    double next();

    // The clock reseedFromClock reads: seconds since midnight. Tests give
    // it their own; an empty function restores the time of day.
    void setClock(std::function<double()> clock);

private:
    std::function<double()> m_clock;
    std::uint64_t m_state = 0;
    std::uint64_t m_reseeds = 0;
};

// Seconds since midnight, local time, with a fraction.
double secondsSinceMidnight();

} // namespace tk
