/*
 * Stamps each chosen voice with a rising counter, so the smallest stamp in the vector marks the
 * voice that started longest ago.
 */
#include "host/desktop/VoicePool.h"

#include <algorithm>

VoicePool::VoicePool(int voices)
    : _startOrder(static_cast<std::size_t>(voices > 0 ? voices : 1), 0) {}

int VoicePool::acquire(const std::function<bool(int)>& isBusy) {
    int freeVoice = -1;
    int oldest = 0;
    for (int v = 0; v < getVoiceCount(); ++v) {
        const uint64_t started = _startOrder[static_cast<std::size_t>(v)];
        // The strict comparison keeps the lower index on ties. With stamps 3, 1, 2 and every voice
        // busy, voice 1 is stolen and stamped 4.
        if (started < _startOrder[static_cast<std::size_t>(oldest)])
            oldest = v;
        if (!isBusy(v) &&
            (freeVoice < 0 || started < _startOrder[static_cast<std::size_t>(freeVoice)]))
            freeVoice = v;
    }
    _lastStolen = freeVoice < 0;
    const int chosen = _lastStolen ? oldest : freeVoice;
    _startOrder[static_cast<std::size_t>(chosen)] = ++_clock;
    return chosen;
}

void VoicePool::reset() {
    std::fill(_startOrder.begin(), _startOrder.end(), 0);
    _clock = 0;
    _lastStolen = false;
}
