// Importing a MIDI file of 10,000 notes (a tune, a bass and chords, drums) into a chart: the
// reader, the voice choice, the quantising, the cap and the chart text. Goal: 50 ms at most,
// with a few MB of memory (peak resident size of the whole process, in MB, beside it).

#include "bench/support/AllocationCounter.h"
#include "song/MidiFileWriter.h"
#include "song/MidiSongConverter.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <random>
#include <string>

namespace {

constexpr int32_t kQuarter = 480;
constexpr int32_t kNotes = 10000;

std::string makeFile() {
    MidiFileWriter writer(kQuarter);
    int32_t conductor = writer.addTrack("Conductor");
    writer.addTempo(conductor, 0, 500000);
    writer.addTimeSignature(conductor, 0, 4, 4);
    int32_t melody = writer.addTrack("Melody");
    int32_t bass = writer.addTrack("Bass");
    int32_t chords = writer.addTrack("Piano");
    int32_t drums = writer.addTrack("Drums");
    writer.addProgram(bass, 0, 1, 33);
    std::mt19937 random(7);
    int32_t key = 72;
    int32_t count = 0;
    int64_t tick = 0;
    // Per beat: two melody eighths, a bass note, a chord of three and a drum: seven notes.
    while (count < kNotes) {
        for (int half = 0; half < 2; ++half) {
            key = std::clamp(key + static_cast<int32_t>(random() % 5) - 2, 62, 86);
            writer.addNote(melody, 0, key, 100, tick + half * kQuarter / 2,
                           tick + (half + 1) * kQuarter / 2);
        }
        writer.addNote(bass, 1, 36 + static_cast<int32_t>(random() % 12), 90, tick,
                       tick + kQuarter);
        for (int32_t tone : {55, 59, 62})
            writer.addNote(chords, 2, tone, 70, tick, tick + kQuarter);
        writer.addNote(drums, 9, 36, 110, tick, tick + kQuarter / 4);
        count += 7;
        tick += kQuarter;
    }
    return writer.bytes();
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_ImportMidi(benchmark::State& state) {
    const std::string file = makeFile();
    double before = peakResidentMegabytes();
    uint64_t allocations = allocationCount();
    size_t chartBytes = 0;
    for (auto _ : state) {
        MidiSongConverter converter;
        std::string chart = converter.convert(file, {});
        chartBytes = chart.size();
        benchmark::DoNotOptimize(chart);
    }
    state.counters["notes"] = kNotes;
    state.counters["file_kB"] = file.size() / 1024.0;
    state.counters["chart_kB"] = chartBytes / 1024.0;
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(allocationCount() - allocations), benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    state.counters["rss_growth_MB"] = peakResidentMegabytes() - before;
}
BENCHMARK(BM_ImportMidi)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
