// The master bus's share of the audio thread: the look-ahead limiter over one device buffer
// (128 stereo frames at 44.1 kHz, 2.9 ms of sound), quiet (passing through) and loud (limiting
// every frame). Goal: well under 1 % of the buffer's time, so the limiter never makes the
// device run dry.
#include "stagekit/audio/PeakLimiter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 128;

void limitBuffer(benchmark::State& state) {
    stagekit::PeakLimiter::Settings settings;
    stagekit::PeakLimiter limiter(settings);
    const float level = static_cast<float>(state.range(0)) / 100.0f;
    std::vector<float> tone(kFrames * 2);
    std::vector<float> buffer(kFrames * 2);
    for (int f = 0; f < kFrames; ++f)
        tone[f * 2] = tone[f * 2 + 1] =
            level * std::sin(2.0f * 3.14159265f * 440.0f * f / 44100.0f);
    for (auto _ : state) {
        buffer = tone;
        limiter.process(buffer.data(), kFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["buffer share %"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / 44100.0 / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(limitBuffer)->Arg(50)->Arg(300);

} // namespace

BENCHMARK_MAIN();
