// Every song of the built package written as a MIDI file and imported back: the melody comes
// back in order, about as many tiles, within the taps cap, and the bot plays it to its end.

#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameSingletons.h"

#include "app/DataCodec.h"
#include "bridge/PianoKeyNames.h"
#include "package/DataDecode.h"
#include "package/PackageDecoding.h"
#include "game/AutoPlayer.h"
#include "game/BlocksLayer.h"
#include "song/MidiSongConverter.h"
#include "song/SongManager.h"
#include "song/SongMidiExport.h"

#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using stagekit::FileUtils;

// The closing slash lets relative names be appended directly.
const std::string kPackage = std::string(MELODYBLOOM_PACKAGE_DIR) + "/";

// The highest key of every tap of the current song, in order (a half pair gives two).
std::vector<int> tapKeys() {
    std::vector<int> keys;
    SongManager* songs = SongManager::getInstance();
    // Reads on from the chart's current position and leaves it at the end, so the caller must
    // reset the song before playing it. The step limit ends the walk should a chart not stop by
    // itself.
    for (int step = 0; step < 100000; ++step) {
        std::vector<SongNoteModel*> seconds;
        // Made anew for each step, so that the second half of an earlier pair is not counted
        // again.
        SongNoteModel pair;
        SongNoteModel* tile = songs->nextTile(seconds, pair);
        if (!tile)
            break;
        for (const SongNoteModel* note :
             {static_cast<const SongNoteModel*>(tile), static_cast<const SongNoteModel*>(&pair)}) {
            if (note->getIsEmpty() || note->getNoteNames().empty())
                continue;
            // A chord counts as one tap and is represented by its highest key, taken here as the
            // melody.
            int top = -1;
            for (const std::string& name : note->getNoteNames())
                top = std::max(top, piano::keyOfName(name));
            keys.push_back(top);
        }
    }
    return keys;
}

// The length of the longest common subsequence.
size_t inOrder(const std::vector<int>& a, const std::vector<int>& b) {
    // row[j] is the best length for the part of a read so far against the first j values of b, so
    // one row replaces the full table. For a = {1, 2, 3} and b = {1, 3} the row ends as 0, 1, 2,
    // and the result is 2. An empty list on either side gives 0.
    std::vector<size_t> row(b.size() + 1, 0);
    for (int x : a) {
        size_t diagonal = 0;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal.
            size_t above = row[j];
            row[j] = x == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Holds copies of everything the comparison needs, since the songs themselves go when the
// singletons are dropped between the two packages.
struct Original {
    int id;
    std::string name;
    std::vector<int> keys;
    std::string midi;
};

TEST(ImportRoundTrip, EveryPackageSongComesBackPlayable) {
    ASSERT_TRUE(fs::exists(kPackage + ".complete")) << "no finished package at " << kPackage;
    Stage stage;
    dropGameSingletons();
    FileUtils* files = FileUtils::getInstance();
    files->setPackageRoot(kPackage);
    std::vector<Original> originals;
    SongManager* songs = SongManager::getInstance();
    ASSERT_GE(songs->getSongCount(), 40);
    for (int32_t i = 0; i < songs->getSongCount(); ++i) {
        SongModel* song = songs->getSongByIndex(i);
        songs->loadSong(song->getID());
        // Braces evaluate from left to right, so the keys are read from the freshly loaded chart
        // before the export runs.
        Original original{song->getID(), song->getFileName(), tapKeys(), songAsMidi(*song)};
        ASSERT_FALSE(original.midi.empty()) << original.name;
        originals.push_back(original);
        stagekit::AutoreleasePool::getInstance()->clear();
    }
    // Makes the next SongManager read its list from the new package root instead of keeping the
    // built songs.
    dropGameSingletons();

    // A package of the imported songs beside everything else of the built one.
    TempDir folder;
    // Links stand in for the unchanged content. "data" and "song" are left out because they
    // receive files of their own, which must not be written through a link into the built package.
    for (const fs::directory_entry& entry : fs::directory_iterator(kPackage)) {
        std::string name = entry.path().filename().string();
        if (name != "data" && name != "song")
            fs::create_symlink(entry.path(), folder.path() + name);
    }
    fs::create_directories(folder.path() + "data");
    for (const fs::directory_entry& entry : fs::directory_iterator(kPackage + "data"))
        if (entry.path().filename() != "song_list.data")
            fs::create_symlink(entry.path(),
                               folder.path() + "data/" + entry.path().filename().string());
    std::string list = "{\"song_list\":[";
    int32_t cap = MidiSongConverter::tapsPerSecondCap(MidiSongConverter::Difficulty::Normal);
    for (size_t i = 0; i < originals.size(); ++i) {
        MidiSongConverter converter;
        std::string chart = converter.convert(originals[i].midi, {});
        ASSERT_FALSE(chart.empty()) << originals[i].name;
        EXPECT_LE(converter.report().peakTapsPerSecond, cap) << originals[i].name;
        // The chart keeps its old file name and the list entry its old id, so an imported song is
        // found and compared under the same id as its original.
        folder.write("song/" + originals[i].name, vexaSaveData(chart));
        list += std::string(i ? "," : "") + "{\"index\":" + std::to_string(i + 1) +
                ",\"id\":" + std::to_string(originals[i].id) + ",\"name\":\"" + originals[i].name +
                "\",\"lock_type\":0,\"unlock_val\":0,\"nameEN\":\"" + originals[i].name + "\"}";
    }
    folder.write("data/song_list.data", vexaSaveData(list + "]}"));

    files->setPackageRoot(folder.path());
    // The decode function and key have to be in place before the sheet is loaded, as its picture
    // is read through them.
    files->setDataDecodeFun(lum_DataDecodeFun);
    files->setEnableDataCrypto("png", package_decoding::assetKey());
    stagekit::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/block.plist");
    songs = SongManager::getInstance();
    ASSERT_EQ(songs->getSongCount(), static_cast<int32_t>(originals.size()));
    songs->setIsNotesPreloaded(true);
    const stagekit::Size screen = stage.view()->getDesignResolutionSize();
    const int framesPerSecond = static_cast<int>(std::lround(1.0 / stage.dt()));
    for (const Original& original : originals) {
        songs->loadSong(original.id);
        std::vector<int> keys = tapKeys();
        // The two figures guard each other: an import with 200 taps that contains all 100
        // originals scores 1.0 for order, but its tile ratio of 2.0 fails.
        double kept = static_cast<double>(inOrder(original.keys, keys)) / original.keys.size();
        double tiles = static_cast<double>(keys.size()) / original.keys.size();
        std::printf("%-36s %4zu taps -> %4zu, %5.1f %% of the melody in order\n",
                    original.name.c_str(), original.keys.size(), keys.size(), 100.0 * kept);
        EXPECT_GE(kept, 0.95) << original.name;
        EXPECT_NEAR(tiles, 1.0, 0.1) << original.name;

        // tapKeys has walked the chart to its end; without the rewind the board would find no
        // tiles left.
        songs->reset();
        stagekit::Scene* scene = stagekit::Scene::create();
        BlocksLayer* board = BlocksLayer::create(static_cast<int>(screen.width),
                                                 static_cast<int>(screen.height), 4, 4);
        bool endless = false;
        board->setGameChangeCallback(
            [&](BlocksLayer*, EGAME_MODE mode) { endless = mode == GAME_MODE_ENDLESS; });
        scene->addChild(board);
        scene->addChild(AutoPlayer::create(board));
        stage.director()->runWithScene(scene);
        for (int second = 0; second < 900 && !endless && !board->getIsGameOver(); ++second)
            for (int f = 0; f < framesPerSecond && !endless; ++f)
                stage.frame();
        EXPECT_TRUE(endless) << original.name << " never reached the endless mode";
        EXPECT_FALSE(board->getIsGameOver()) << original.name;
        stagekit::AutoreleasePool::getInstance()->clear();
    }
    // An empty scene and two frames let the last board go before the singletons it plays with are
    // dropped.
    stage.director()->replaceScene(stagekit::Scene::create());
    stage.frames(2);
    dropGameSingletons();
}

} // namespace
