// Start-up's reading of the player's song records and the building of the song lists that use
// them, for a player with 45, 1,000 and 10,000 songs: the package's 45 and imported ones
// generated into a temporary writable folder (their list, their charts, a record in the store
// for most of them and a play count of today for each). Every iteration is a restart: the store
// opened again, then the catalogue, the records, the topics and the home tab's own-songs topic.
// The catalogue keeps at most 300 songs and 100 imported ones (the game never writes a longer
// list), so past those the files are larger but the catalogue is not; BM_StoredRecords reads N
// records without that limit, one query per song against one query for them all. Run with
// --benchmark_repetitions for medians.

#include "data/DayStamp.h"
#include "data/SongRecordManager.h"
#include "data/TopicManager.h"
#include "home/MySongs.h"
#include "package/PackageDecoding.h"
#include "song/ImportedSongStore.h"
#include "song/SongManager.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

using namespace stagekit;

namespace {

constexpr int kShippedSongs = 45;

// A writable folder holding `songs` songs' worth of the player's files: the package's IDs are
// 1..45, the imported ones 1,000,000 and up. Every seventh song has no record.
std::string makePlayerFolder(int songs) {
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("melodybloom_bench_records_" + std::to_string(songs)))
                                   .string() +
                               "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + ImportedSongStore::kFolder);
    std::string list =
        R"({"next_id":)" + std::to_string(ImportedSongStore::kFirstID + songs) + R"(,"songs":[)";
    for (int i = 0; i < songs - kShippedSongs; ++i) {
        const int id = ImportedSongStore::kFirstID + i;
        list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(id) +
                R"(,"title":"Song )" + std::to_string(i) +
                R"(","voice":-1,"difficulty":"normal","tiles":120,"max_score":600})";
        std::ofstream(folder + ImportedSongStore::kFolder + std::to_string(id)) << "chart";
    }
    std::ofstream(folder + ImportedSongStore::kListFile) << list << "]}";

    // Written in one transaction, as a store that grew over many runs reads the same.
    sqlite3* db = nullptr;
    sqlite3_open((folder + UserDefault::kFileName).c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE data (key TEXT PRIMARY KEY, value TEXT); BEGIN", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO data (key, value) VALUES (?1, ?2)", -1, &insert, nullptr);
    auto put = [insert](const std::string& key, const std::string& value) {
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
    };
    std::vector<std::string> plays;
    for (int i = 0; i < songs; ++i) {
        const int id = i < kShippedSongs ? i + 1 : ImportedSongStore::kFirstID + i - kShippedSongs;
        if (i % 7 != 3)
            put(SongRecordManager::recordKey(id), "1;" + std::to_string(100 + i) + ";" +
                                                      (i % 2 ? "1" : "0") + ";" +
                                                      std::to_string(i));
        plays.push_back(std::to_string(id) + "," + std::to_string(i % 3));
    }
    put(SongRecordManager::kPlaysKey, dayStateText(DayStamp::today(), plays));
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return folder;
}

void dropManagers() {
    TopicManager::destroyInstance();
    SongRecordManager::destroyInstance();
    SongManager::destroyInstance();
    UserDefault::destroyInstance();
    AutoreleasePool::getInstance()->clear();
}

void BM_StartupRecords(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    FileUtils* files = FileUtils::getInstance();
    files->setPackageRoot(MELODYBLOOM_PACKAGE_DIR);
    package_decoding::install();
    const std::string folder = makePlayerFolder(songs);
    files->setWritablePath(folder);
    int records = 0, liked = 0, topicSongs = 0;
    for (auto _ : state) {
        dropManagers();
        UserDefault::getInstance();
        SongManager::getInstance();
        SongRecordManager* manager = SongRecordManager::getInstance();
        TopicManager* topics = TopicManager::getInstance();
        TopicModel* mine = MySongs::makeTopic();
        records = manager->getRecordCount();
        liked = 0;
        for (SongRecordModel* record : manager->getRecords())
            liked += record->getIsLiked() ? 1 : 0;
        topicSongs = mine->getSongCount();
        for (int i = 0; i < topics->getTopicsCount(); ++i)
            topicSongs += topics->getTopic(i)->getSongCount();
        benchmark::DoNotOptimize(manager->getTodayPlayedSongsCount());
    }
    state.counters["catalogue"] = benchmark::Counter(records);
    state.counters["liked"] = benchmark::Counter(liked);
    state.counters["topic_songs"] = benchmark::Counter(topicSongs);
    dropManagers();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupRecords)->Arg(45)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Reads the stored records of N songs: one query per song (second argument 0), as start-up did,
// or one query for them all (1).
void BM_StoredRecords(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    const bool oneQuery = state.range(1) == 1;
    const std::string folder = makePlayerFolder(songs);
    FileUtils::getInstance()->setWritablePath(folder);
    UserDefault* store = UserDefault::getInstance();
    std::vector<std::string> keys;
    for (int i = 0; i < songs; ++i)
        keys.push_back(SongRecordManager::recordKey(
            i < kShippedSongs ? i + 1 : ImportedSongStore::kFirstID + i - kShippedSongs));
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        if (oneQuery) {
            const std::unordered_map<std::string, std::string> stored =
                store->getStringsForKeys(keys);
            for (const std::string& key : keys)
                found += stored.count(key);
        } else {
            for (const std::string& key : keys)
                found += store->getStringForKey(key.c_str(), "").empty() ? 0 : 1;
        }
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found));
    UserDefault::destroyInstance();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoredRecords)
    ->ArgsProduct({{45, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
