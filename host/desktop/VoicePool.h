#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Chooses which of a fixed number of voices plays the next note: a silent one when there is
// one, else the one that started longest ago, which is stolen.
class VoicePool {
public:
    explicit VoicePool(int voices);

    int getVoiceCount() const { return static_cast<int>(_startOrder.size()); }
    // `isBusy(voice)` tells whether a voice still sounds. Marks the chosen voice as the newest.
    int acquire(const std::function<bool(int voice)>& isBusy);
    // Whether the last `acquire` had to cut a sounding voice short.
    bool lastWasStolen() const { return _lastStolen; }
    // Forgets every start: all voices count as equally old.
    void reset();

private:
    std::vector<uint64_t> _startOrder; // 0: never started
    uint64_t _clock = 0;
    bool _lastStolen = false;
};
