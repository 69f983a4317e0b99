#pragma once

#include "stagekit/base/Singleton.h"

#include <cstdint>

namespace stagekit {

// The engine's random engine: uniform integers 0..2147483647 from one seedable generator.
// It starts from a fixed seed, so tests and tools repeat; the application seeds it from the
// clock at start-up.
class RandomEngine {
public:
    static RandomEngine* getInstance();
    void seed(uint32_t value);
    // Seeds the shared engine from the clock, never with the seed of the call before, and
    // returns the seed, which `seed` takes to play the same numbers again.
    static uint32_t seedFromClock();
    int32_t next(); // 0 .. 2147483647
    // Uniform in [0, 1).
    float nextFloat();

private:
    friend class Singleton<RandomEngine>;
    RandomEngine();
    uint64_t _state[2];
};

// An engine integer (0 .. 2147483647) as a fraction in [0, 1). Only its top 24 bits are kept,
// as many as a float holds, so the largest integers do not round up to 1.
float unitFraction(int32_t value);

inline int32_t randomInt() {
    return RandomEngine::getInstance()->next();
}
// Uniform integer in [min, max], inclusive.
int32_t randomInt(int32_t min, int32_t max);
inline float rand_0_1() {
    return RandomEngine::getInstance()->nextFloat();
}
// Uniform in [-1, 1].
inline float rand_minus1_1() {
    return rand_0_1() * 2.0f - 1.0f;
}

} // namespace stagekit
