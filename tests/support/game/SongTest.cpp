/*
 * Builds song packages for the song tests and reads back the tiles the game makes of them. Charts
 * and song lists are put together as JSON from plain structs or taken from fixtures, then encoded
 * into the stage's package, where SongManager can load them. walkTiles() turns the resulting notes
 * into texts that a test can compare. The game singletons are dropped before and after each test,
 * so no song state passes from one to the next.
 */
#include "tests/support/game/SongTest.h"

#include "tests/support/game/GameSingletons.h"

#include "app/DataCodec.h"
#include "song/SongManager.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>

void SongTest::SetUp() {
    dropGameSingletons();
}

void SongTest::TearDown() {
    dropGameSingletons();
}

std::string SongTest::readFixture(const std::string& relativePath) {
    std::ifstream in(std::string(MELODYBLOOM_FIXTURES_DIR) + "/" + relativePath, std::ios::binary);
    // Not fatal: the test is marked as failed and goes on with an empty string.
    EXPECT_TRUE(in.good()) << "missing fixture " << relativePath;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void SongTest::installSongsFixture() {
    // The fixtures are kept as readable JSON and encoded only here; the list also changes its
    // extension from .json to .data.
    writeEncoded("data/song_list.data", readFixture("songs/data/song_list.json"));
    writeEncoded("song/pairs.json", readFixture("songs/song/pairs.json"));
}

void SongTest::writeEncoded(const std::string& relativePath, const std::string& json) {
    stage.writeFile(relativePath, vexaSaveData(json));
}

std::string SongTest::chartJson(const std::vector<Chapter>& chapters) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("chapters");
    writer.StartArray();
    for (const Chapter& chapter : chapters) {
        writer.StartObject();
        writer.Key("bpm");
        writer.Int(chapter.bpm);
        writer.Key("baseBeats");
        // Written as a double, so a whole number keeps its decimal point: 32 becomes 32.0.
        writer.Double(chapter.baseBeats);
        writer.Key("periods");
        writer.StartArray();
        for (const Period& period : chapter.periods) {
            writer.StartObject();
            writer.Key("main");
            writer.String(period.main.c_str());
            writer.Key("second");
            writer.String(period.second.c_str());
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return buffer.GetString();
}

std::string SongTest::songListJson(const std::vector<std::pair<int, std::string>>& songs) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("song_list");
    writer.StartArray();
    // Numbers the songs by their place in the list, whatever their ids: {5, "a.json"}, {2,
    // "b.json"} get index 1 with id 5 and index 2 with id 2.
    int index = 1;
    for (const auto& song : songs) {
        writer.StartObject();
        writer.Key("index");
        writer.Int(index++);
        writer.Key("id");
        writer.Int(song.first);
        writer.Key("name");
        writer.String(song.second.c_str(), static_cast<rapidjson::SizeType>(song.second.size()));
        writer.Key("lock_type");
        writer.Int(0);
        writer.Key("unlock_val");
        writer.Int(0);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return buffer.GetString();
}

void SongTest::installSingleSong(const std::vector<Chapter>& chapters) {
    // The name in the list is the chart's file name under song/, so it must match the path written
    // next.
    writeEncoded("data/song_list.data", songListJson({{1, "chart.json"}}));
    writeEncoded("song/chart.json", chartJson(chapters));
}

std::vector<std::string> SongTest::walkTiles(std::vector<std::vector<std::string>>* seconds) {
    std::vector<std::string> tiles;
    // The walk starts wherever the shared manager's cursor stands; nothing here rewinds it.
    SongManager* songs = SongManager::getInstance();
    // More steps than any test chart has tiles: a cursor that never stops fails the test.
    for (int step = 0; step < 100000; ++step) {
        // Both are new for each step, so a tile without second notes or a pair can't show those of
        // the tile before.
        std::vector<SongNoteModel*> secondNotes;
        SongNoteModel pair;
        SongNoteModel* tile = songs->nextTile(secondNotes, pair);
        if (!tile)
            return tiles;
        std::string text = tile->toJson();
        // The pair counts only if its beats are above zero; an untouched one adds nothing to the
        // text.
        if (pair.getNoteBeats() > 0)
            text += "+" + pair.toJson();
        tiles.push_back(text);
        if (seconds) {
            std::vector<std::string> texts;
            for (SongNoteModel* note : secondNotes)
                texts.push_back(note->toJson());
            // Pushed even when empty, so with a vector that starts empty, entry i holds the second
            // notes of tile i.
            seconds->push_back(texts);
        }
    }
    ADD_FAILURE() << "the cursor never stops";
    return tiles;
}
