// Loading a song chart of 2,000 notes (Base64 text, JSON, note grammar) and walking all its
// tiles; and the Base64 codec on 1 MiB, beside OpenSSL's block codec and memcpy as the ceiling.

#include "app/DataCodec.h"
#include "song/SongManager.h"

#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/platform/FileUtils.h"

#include <benchmark/benchmark.h>

#if MELODYBLOOM_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPeriods = 20;
constexpr int kMainPerPeriod = 80;
constexpr int kSecondPerPeriod = 20; // 20 x (80 + 20) = 2,000 notes

// A chart in the shape real songs have: single notes, short pairs, chords, long notes, rests.
std::string makeChartJson() {
    // These eight tokens are cycled through the main part and the four below through the second
    // part. Together they cover plain notes, chords, sharps and mute or rest entries with several
    // length codes.
    const char* const mains[] = {"c2[L]", "e2[L]",   "(c2&e2&g2)[K]", "g2[KL]",
                                 "a2[L]", "mute[L]", "#f2[K]",        "b1[J]"};
    const char* const seconds[] = {"c[J]", "(c&g)[I]", "e[J]", "O[J]"};
    std::string json = "{\"chapters\":[{\"bpm\":120,\"baseBeats\":32,\"periods\":[";
    for (int p = 0; p < kPeriods; ++p) {
        // Only the first period goes without a leading comma, which keeps the array valid JSON.
        json += p ? ",{" : "{";
        json += "\"main\":\"";
        for (int n = 0; n < kMainPerPeriod; ++n) {
            // Each period starts one token later than the one before: period 0 opens with c2[L],
            // period 1 with e2[L], and period 8 with c2[L] again. Since 80 is a multiple of 8,
            // every period still holds each token ten times.
            json += mains[(n + p) % 8];
            json += ',';
        }
        json += "\",\"second\":\"";
        for (int n = 0; n < kSecondPerPeriod; ++n) {
            json += seconds[n % 4];
            json += ',';
        }
        json += "\"}";
    }
    json += "]}]}";
    return json;
}

// A package with one song whose chart is the one above.
struct ChartPackage {
    // Ends in a slash once the constructor is done, because write() and the paths below simply
    // append names to it.
    std::string root;
    std::string chartText;
    ChartPackage() {
        root = (std::filesystem::temp_directory_path() / "bench-chart-XXXXXX").string();
        // mkdtemp fills in the X characters in place and needs them at the very end of the string,
        // so the slash can only be added afterwards.
        if (!::mkdtemp(root.data()))
            std::abort();
        root += '/';
        std::filesystem::create_directories(root + "data");
        std::filesystem::create_directories(root + "song");
        chartText = vexaSaveData(makeChartJson());
        // The entry's id and index are both 1, matching the loadSong(1) calls below, and its name
        // is the file written under song/.
        write("data/song_list.data",
              vexaSaveData("{\"song_list\":[{\"index\":1,\"id\":1,\"name\":\"bench.json\","
                           "\"lock_type\":0,\"unlock_val\":0}]}"));
        write("song/bench.json", chartText);
        stagekit::FileUtils::getInstance()->setPackageRoot(root);
        stagekit::FileUtils::getInstance()->setWritablePath(root + "writable/");
    }
    ~ChartPackage() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when write() returns.
        std::ofstream(root + name, std::ios::binary) << text;
    }
};

// Built on the first call and kept until the process exits. Each chart benchmark that needs the
// folders calls it itself, so a filtered run of just one of them still finds the files in place.
ChartPackage& package() {
    static ChartPackage instance;
    return instance;
}

int walkAll(SongManager* songs) {
    return songs->walkToEnd();
}

// Reading the file, Base64, JSON, 2,000 notes through the grammar, and the tile walk.
void BM_ChartLoadAndWalk(benchmark::State& state) {
    package();
    int tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Dropping the manager makes every iteration load the chart from scratch. Teardown, the
        // pool clearing and the creation of the new manager all stay outside the timed part.
        SongManager::destroyInstance();
        stagekit::AutoreleasePool::getInstance()->clear();
        SongManager* songs = SongManager::getInstance();
        state.ResumeTiming();
        songs->loadSong(1);
        tiles = walkAll(songs);
        benchmark::DoNotOptimize(tiles);
    }
    // The count from the last iteration; the chart is the same each time.
    state.counters["tiles"] = tiles;
    SongManager::destroyInstance();
    stagekit::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_ChartLoadAndWalk)->Unit(benchmark::kMicrosecond);

// The walk alone, after a rewind.
void BM_ChartWalk(benchmark::State& state) {
    package();
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(1);
    for (auto _ : state) {
        // Without the rewind, every walk after the first would start at the end of the song. Its
        // cost is part of the measured time.
        songs->reset();
        benchmark::DoNotOptimize(walkAll(songs));
    }
    SongManager::destroyInstance();
    stagekit::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_ChartWalk)->Unit(benchmark::kMicrosecond);

void BM_ChartBase64Decode(benchmark::State& state) {
    const std::string& text = package().chartText;
    for (auto _ : state)
        benchmark::DoNotOptimize(vexaParseData(text));
    // Counts the Base64 characters read, not the bytes produced, so the rate is about 4/3 of the
    // decoded output rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_ChartBase64Decode)->Unit(benchmark::kMicrosecond);

void BM_NoteGrammar(benchmark::State& state) {
    const char* const texts[] = {"c2[L]", "(c2&e2&g2)[K]", "g2[KL]", "mute[L]", "#f2[K]"};
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i) {
            // A fresh model per token keeps one parse from starting with the state of another. The
            // 2,000 parses run each of the five texts 400 times.
            SongNoteModel note;
            note.parse(texts[i % 5]);
            benchmark::DoNotOptimize(note.getNoteBeats());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}
BENCHMARK(BM_NoteGrammar)->Unit(benchmark::kMicrosecond);

// 1 MiB of random bytes and their Base64 text.
struct CodecBuffers {
    std::vector<unsigned char> bytes;
    std::string text;
    CodecBuffers() : bytes(1 << 20) {
        // The fixed seed gives the same bytes in every run, so results can be compared.
        std::mt19937 random(7u);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
        // 1,048,576 bytes are 349,525 groups of three and one byte over, which makes 349,526
        // groups of four, or 1,398,104 characters.
        text = vexaSaveData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
};

const CodecBuffers& buffers() {
    static CodecBuffers instance;
    return instance;
}

void BM_Base64Encode(benchmark::State& state) {
    const auto& in = buffers().bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(vexaSaveData(in.data(), static_cast<uint32_t>(in.size())));
    // Encoding is rated by its raw input and decoding by its text input, here and in the OpenSSL
    // pair, so compare encoders with encoders and decoders with decoders.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_Base64Encode);

void BM_Base64Decode(benchmark::State& state) {
    const std::string& text = buffers().text;
    for (auto _ : state)
        benchmark::DoNotOptimize(vexaParseData(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_Base64Decode);

#if MELODYBLOOM_HAVE_OPENSSL
void BM_OpenSSLEncodeBlock(benchmark::State& state) {
    const auto& in = buffers().bytes;
    // A last partial group needs up to four characters and EVP_EncodeBlock adds a terminating
    // zero, so the 8 spare bytes cover both. The buffer is allocated once, outside the timed loop.
    std::vector<unsigned char> out(in.size() / 3 * 4 + 8);
    for (auto _ : state) {
        int n = EVP_EncodeBlock(out.data(), in.data(), static_cast<int>(in.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_OpenSSLEncodeBlock);

void BM_OpenSSLDecodeBlock(benchmark::State& state) {
    const std::string& text = buffers().text;
    std::vector<unsigned char> out(text.size() / 4 * 3 + 8);
    for (auto _ : state) {
        // EVP_DecodeBlock writes three bytes for every four characters and counts padding as zero
        // bytes, so n is 1,048,578 here, two more than the original data.
        int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_OpenSSLDecodeBlock);
#endif

void BM_Memcpy(benchmark::State& state) {
    const auto& in = buffers().bytes;
    // Creating the vector zero-fills it, so the destination memory has already been touched when
    // timing starts.
    std::vector<unsigned char> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_Memcpy);

} // namespace

BENCHMARK_MAIN();
