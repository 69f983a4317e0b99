/*
 * One shared generator with 128 bits of state, filled from a 32-bit seed and stepped by next; the
 * float and range helpers all draw from it. The same seed followed by the same calls repeats the
 * same numbers, so an extra draw anywhere shifts all later ones.
 */
#include "stagekit/base/Random.h"

#include <chrono>

namespace stagekit {

namespace {
// Advances x as well as returning a mixed value, so calls in a row give different words.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

RandomEngine* RandomEngine::getInstance() {
    return &Singleton<RandomEngine>::getInstance();
}

RandomEngine::RandomEngine() {
    seed(5489u);
}

void RandomEngine::seed(uint32_t value) {
    uint64_t x = value;
    // The two words come from different inputs of a one-to-one mixing step, so they cannot both be
    // zero, a state xorshift would never leave.
    _state[0] = splitmix(x);
    _state[1] = splitmix(x);
}

uint32_t RandomEngine::seedFromClock() {
    static uint32_t last = 0;
    uint64_t now =
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                              std::chrono::steady_clock::now().time_since_epoch().count());
    uint32_t value = static_cast<uint32_t>(splitmix(now));
    if (value == last)
        ++value;
    last = value;
    getInstance()->seed(value);
    return value;
}

int32_t RandomEngine::next() {
    // xorshift128+: fast, small state, good enough for gameplay.
    uint64_t s1 = _state[0];
    const uint64_t s0 = _state[1];
    _state[0] = s0;
    s1 ^= s1 << 23;
    _state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    // Dropping 33 of 64 bits leaves 31, so the result is never negative.
    return static_cast<int32_t>((_state[1] + s0) >> 33);
}

float RandomEngine::nextFloat() {
    return unitFraction(next());
}

float unitFraction(int32_t value) {
    // The largest input, 2147483647, becomes 16777215 / 16777216, just under 1.
    return static_cast<float>(static_cast<uint32_t>(value) >> 7) * (1.0f / 16777216.0f);
}

int32_t randomInt(int32_t min, int32_t max) {
    if (max <= min)
        return min;
    // Widened to 64 bits because max - min can overflow an int32_t. For -3 to 3 the span is 7, the
    // remainder 0 to 6, and adding min gives -3 to 3.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int32_t>(min +
                                static_cast<int64_t>(static_cast<uint64_t>(randomInt()) % span));
}

} // namespace stagekit
