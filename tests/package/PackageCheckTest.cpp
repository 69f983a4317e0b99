// Checks the application package that the build made (MELODYBLOOM_PACKAGE_DIR) against the
// game: its data files load through the game's own loaders, every chart plays to its end, the
// song list's figures match the charts, and every picture, frame, string and sound that the
// game's sources name is there.

#include "SourceScan.h"
#include "bridge/PianoKeyNames.h"
#include "package/PackageDecoding.h"
#include "tests/support/Stage.h"
#include "tests/support/game/GameSingletons.h"

#include "app/AppDelegate.h"
#include "app/DataCodec.h"
#include "data/DailyTaskManager.h"
#include "data/ThemeManager.h"
#include "data/TopicManager.h"
#include "game/AutoPlayer.h"
#include "game/BlocksLayer.h"
#include "game/GameOverScene.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "language/MultiLanguageName.h"
#include "package/DataDecode.h"
#include "song/SongManager.h"

#include "stagekit/backends/sdl2/FontLocator.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Image.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using stagekit::FileUtils;

const std::string kPackage = std::string(MELODYBLOOM_PACKAGE_DIR) + "/";

// The localised-name members, one per LanguageType value.
const char* const kNameKeys[] = {"nameEN", "nameCN", "nameTW", "nameFR", "nameIT", "nameDE",
                                 "nameES", "nameNL", "nameRU", "nameKR", "nameJP", "nameHU",
                                 "namePT", "nameAR", "nameNO", "namePL", "nameVN", "nameTH"};

// Opened as binary so that the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, which parsePackageJson then reports as a parse failure, because an empty text is no JSON
// document.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A package file parsed as JSON; Base64 first for ".data" files and charts.
bool parsePackageJson(const std::string& relativePath, bool encoded, rapidjson::Document& doc) {
    std::string text = readFile(kPackage + relativePath);
    if (encoded)
        text = vexaParseData(text);
    // Parse copies the strings into the document, so doc stays valid after the local text is gone.
    // It must outlive every value reference taken from it.
    doc.Parse(text.c_str(), text.size());
    return !doc.HasParseError();
}

// Cuts a track at its commas and drops empty pieces: "c1[K],,d1[K]," gives two notes, and an empty
// track gives none.
std::vector<std::string> splitTrack(const std::string& track) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(track);
    while (std::getline(in, piece, ','))
        if (!piece.empty())
            pieces.push_back(piece);
    return pieces;
}

class PackageCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Managers left by an earlier test may hold data read from another root, so they are
        // dropped before the package root is set and the first manager reads from it.
        dropSingletons();
        // A fatal failure in SetUp keeps the test body from running, so an unfinished package
        // gives this one message instead of a row of missing files.
        ASSERT_TRUE(fs::exists(kPackage + ".complete"))
            << "no finished package at " << kPackage << " (the package_data target builds it)";
        FileUtils::getInstance()->setPackageRoot(kPackage);
    }
    void TearDown() override { dropSingletons(); }

    static void dropSingletons() {
        dropGameSingletons();
        // The pool is emptied after the singletons are gone, so that objects which just the pool
        // still holds are freed as well.
        stagekit::AutoreleasePool::getInstance()->clear();
    }

    // Folders the language menu can lead to, sorted and without repeats. An entry without a
    // "support" member counts as supported, and an unsupported one falls back to "english", so two
    // unsupported entries add "english" once. An unreadable list gives no folders, which the
    // callers must not take for success.
    static std::vector<std::string> offeredFolders() {
        rapidjson::Document doc;
        std::vector<std::string> folders;
        if (!parsePackageJson("data/language_support.json", false, doc) || !doc.IsArray())
            return folders;
        for (const auto& entry : doc.GetArray()) {
            bool supported = !entry.HasMember("support") || entry["support"].IsTrue();
            std::string type = entry["type"].GetString();
            folders.push_back(
                supported ? MultiLanguageManager::toString(MultiLanguageManager::parse(type))
                          : "english");
        }
        std::sort(folders.begin(), folders.end());
        // unique removes neighbours alone, which is why the names are sorted first.
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        return folders;
    }

    Stage stage;
};

TEST_F(PackageCheck, EveryDataFileDecodesAndParses) {
    struct Expect {
        const char* path;
        bool encoded;
        bool rootIsArray;
    };
    // Path, whether the text is encoded, and whether the root is an array. The root kind matters
    // because the tests below index these files as an array or by member name without asking
    // again.
    const Expect files[] = {
        {"data/song_list.data", true, false},        {"data/task_list.data", true, true},
        {"data/topic_list.data", true, true},        {"data/theme_list.json", false, true},
        {"data/language_support.json", false, true},
    };
    for (const Expect& file : files) {
        rapidjson::Document doc;
        ASSERT_TRUE(parsePackageJson(file.path, file.encoded, doc)) << file.path;
        EXPECT_EQ(doc.IsArray(), file.rootIsArray) << file.path;
        EXPECT_EQ(doc.IsObject(), !file.rootIsArray) << file.path;
    }
    // Every ".data" file, also ones added later, is Base64 of JSON without line breaks.
    for (const auto& entry : fs::recursive_directory_iterator(kPackage)) {
        if (entry.path().extension() != ".data")
            continue;
        // The raw text is checked before decoding: line breaks or blanks would no longer be
        // visible in the decoded JSON.
        std::string text = readFile(entry.path());
        EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos) << entry.path();
        rapidjson::Document doc;
        std::string json = vexaParseData(text);
        doc.Parse(json.c_str(), json.size());
        EXPECT_FALSE(doc.HasParseError()) << entry.path();
    }
}

TEST_F(PackageCheck, IdsAndChartNamesAreUnique) {
    rapidjson::Document songs, tasks, topics;
    ASSERT_TRUE(parsePackageJson("data/song_list.data", true, songs));
    ASSERT_TRUE(parsePackageJson("data/task_list.data", true, tasks));
    ASSERT_TRUE(parsePackageJson("data/topic_list.data", true, topics));
    std::set<int> songIds, taskIds, topicIds;
    std::set<std::string> names;
    const auto& list = songs["song_list"];
    ASSERT_GE(list.Size(), 40u);
    for (const auto& song : list.GetArray()) {
        // insert reports false in second when the value was already there, so one pass finds
        // duplicates and the message names the repeated one.
        EXPECT_TRUE(songIds.insert(song["id"].GetInt()).second) << song["id"].GetInt();
        EXPECT_TRUE(names.insert(song["name"].GetString()).second) << song["name"].GetString();
    }
    for (const auto& task : tasks.GetArray())
        EXPECT_TRUE(taskIds.insert(task["id"].GetInt()).second) << task["id"].GetInt();
    for (const auto& topic : topics.GetArray())
        EXPECT_TRUE(topicIds.insert(topic["id"].GetInt()).second) << topic["id"].GetInt();
    // Every chart file belongs to a song.
    for (const auto& entry : fs::directory_iterator(kPackage + "song"))
        EXPECT_EQ(names.count(entry.path().filename().string()), 1u) << entry.path();
}

TEST_F(PackageCheck, ChartsStayWithinTheReaderLimits) {
    rapidjson::Document songs;
    ASSERT_TRUE(parsePackageJson("data/song_list.data", true, songs));
    // The valid key names as a set, built once, since every note of every chart is looked up in
    // it.
    std::set<std::string> keys;
    for (std::string_view name : piano::kKeyNames)
        keys.insert(std::string(name));
    for (const auto& song : songs["song_list"].GetArray()) {
        std::string name = song["name"].GetString();
        rapidjson::Document chart;
        ASSERT_TRUE(parsePackageJson("song/" + name, true, chart)) << name;
        ASSERT_TRUE(chart.HasMember("chapters") && chart["chapters"].IsArray()) << name;
        const auto& chapters = chart["chapters"];
        EXPECT_GE(chapters.Size(), 1u) << name;
        EXPECT_LE(chapters.Size(), 5u) << name;
        for (const auto& chapter : chapters.GetArray()) {
            EXPECT_GT(chapter["bpm"].GetInt(), 0) << name;
            EXPECT_GT(chapter["baseBeats"].GetDouble(), 0.0) << name;
            const auto& periods = chapter["periods"];
            EXPECT_LE(periods.Size(), 100u) << name;
            for (const auto& period : periods.GetArray()) {
                for (const char* track : {"main", "second"}) {
                    // The limits apply to each track of a period by itself: 200 notes in "main"
                    // and 200 in "second" are still allowed, while 201 in either one fails.
                    std::vector<std::string> notes = splitTrack(period[track].GetString());
                    EXPECT_LE(notes.size(), 200u) << name << " " << track;
                    for (const std::string& text : notes) {
                        // Each piece goes through the game's own note parser, so the beats and
                        // names checked here are what a player's chart would yield. A note without
                        // beats would take no time in the song, and one without names could not be
                        // told from a parse error.
                        SongNoteModel* note = SongNoteModel::create(text);
                        ASSERT_NE(note, nullptr);
                        EXPECT_GT(note->getNoteBeats(), 0) << name << ": " << text;
                        EXPECT_FALSE(note->getNoteNames().empty()) << name << ": " << text;
                        // "mute" is accepted beside the piano keys: it is a name that charts may
                        // use although the key table does not hold it.
                        for (const std::string& key : note->getNoteNames())
                            EXPECT_TRUE(key == "mute" || keys.count(key)) << name << ": " << key;
                    }
                }
            }
        }
        // No frame runs in this test, so the note objects of a song are released by hand before
        // the next chart adds its own.
        stagekit::AutoreleasePool::getInstance()->clear();
    }
}

TEST_F(PackageCheck, EveryChartPlaysToItsEnd) {
    SongManager* songs = SongManager::getInstance();
    ASSERT_GE(songs->getSongCount(), 40);
    for (int32_t i = 0; i < songs->getSongCount(); ++i) {
        SongModel* song = songs->getSongByIndex(i);
        songs->loadSong(song->getID());
        // Confirms that the load made this very model current; otherwise the walk below would
        // judge a different song's chart.
        ASSERT_EQ(songs->getSong(), song);
        ASSERT_TRUE(song->getIsSongLoaded()) << song->getFileName();
        int tiles = songs->walkToEnd();
        // The tile count cannot tell a complete song from one that breaks off, so the end is asked
        // for separately and the count serves the message.
        EXPECT_TRUE(songs->getIsSongFinished())
            << song->getFileName() << " stops after " << tiles << " tiles";
        EXPECT_GT(tiles, 0) << song->getFileName();
        EXPECT_FALSE(song->getTitle().empty()) << song->getFileName();
        stagekit::AutoreleasePool::getInstance()->clear();
    }
}

// Every song of the package played by the bot from its start tile: it reaches the endless mode
// with the perfect score the song list gives it, and never asks for more than eight taps in any
// second of the song.
TEST_F(PackageCheck, TheBotPlaysEverySongToTheEndlessModeWithItsMaxScore) {
    constexpr double kMostTapsPerSecond = 8.0;
    FileUtils* files = FileUtils::getInstance();
    files->setDataDecodeFun(lum_DataDecodeFun);
    files->setEnableDataCrypto("png", package_decoding::assetKey());
    stagekit::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(
        {"img/block.plist", ThemeManager::getSheetFile(THEME_BLACK)});
    // Looked up once before any song is played, so that a missing tile picture fails here and not
    // somewhere inside a board.
    ASSERT_NE(stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName("block_black.png"),
              nullptr);

    SongManager* songs = SongManager::getInstance();
    songs->setIsNotesPreloaded(true);
    const stagekit::Size screen = stage.view()->getDesignResolutionSize();
    const int framesPerSecond = static_cast<int>(std::lround(1.0 / stage.dt()));
    double peakOfAll = 0.0;
    for (int32_t i = 0; i < songs->getSongCount(); ++i) {
        SongModel* song = songs->getSongByIndex(i);
        const std::string name = song->getFileName();
        songs->loadSong(song->getID());

        stagekit::Scene* scene = stagekit::Scene::create();
        BlocksLayer* board = BlocksLayer::create(static_cast<int>(screen.width),
                                                 static_cast<int>(screen.height), 4, 4);
        int frame = 0;
        int playedRows = 0;
        std::vector<int> rowFrames; // the frame in which each row was played, in song mode
        bool endless = false;
        int scoreAtEndless = -1;
        // A row is counted when the played index rises above the highest seen, so further progress
        // reports for the same row add nothing. Rows of the endless mode are left out, because the
        // tap limit is meant for the song itself.
        board->setGameProgressCallback([&](BlocksLayer* sender) {
            if (sender->getGameMode() == GAME_MODE_SONG &&
                sender->getCurPlayedBlockRowIndex() > playedRows) {
                playedRows = sender->getCurPlayedBlockRowIndex();
                if (playedRows > 0) // the start row is no tap of the song
                    rowFrames.push_back(frame);
            }
        });
        board->setGameChangeCallback([&](BlocksLayer* sender, EGAME_MODE mode) {
            endless = mode == GAME_MODE_ENDLESS;
            // The score is taken at the moment of the change, before endless rows can add to it,
            // since the song list's figure covers the song alone.
            scoreAtEndless = sender->getScore();
        });
        scene->addChild(board);
        scene->addChild(AutoPlayer::create(board));
        stage.director()->runWithScene(scene);

        // Longer than any song plays, with the four screens before the endless rows.
        const int limit = 900;
        // frame goes up by one with each stage frame, so the recorded row frames measure simulated
        // time and do not depend on how fast the test runs. Both loops stop as soon as the endless
        // mode begins.
        for (int second = 0; second < limit && !endless && !board->getIsGameOver(); ++second)
            for (int f = 0; f < framesPerSecond && !endless; ++f, ++frame)
                stage.frame();

        EXPECT_TRUE(endless) << name << " never reached the endless mode";
        EXPECT_FALSE(board->getIsGameOver()) << name;
        EXPECT_EQ(scoreAtEndless, song->getFullScore()) << name;

        size_t first = 0;
        int peak = 0;
        for (size_t last = 0; last < rowFrames.size(); ++last) {
            // Slides a window of less than one second over the rows. At 60 frames a second, rows
            // at 0, 20, 40 and 60 give a peak of 3: for the last one the distance to the first is
            // 60, so first moves on to 20. The loop stops at the latest where first equals last,
            // as the distance is then 0.
            while (rowFrames[last] - rowFrames[first] >= framesPerSecond)
                ++first;
            peak = std::max(peak, static_cast<int>(last - first + 1));
        }
        std::printf("%-36s %4d rows, peak %2d taps in a second\n", name.c_str(),
                    static_cast<int>(rowFrames.size()), peak);
        EXPECT_LE(peak, kMostTapsPerSecond) << name;
        peakOfAll = std::max(peakOfAll, static_cast<double>(peak));
        stagekit::AutoreleasePool::getInstance()->clear();
    }
    RecordProperty("peak_taps_per_second", std::to_string(peakOfAll));
    // The last board is still in the running scene. It is replaced and two frames are run, so that
    // it is gone before TearDown drops the managers it works with.
    stage.director()->replaceScene(stagekit::Scene::create());
    stage.frames(2);
}

TEST_F(PackageCheck, SongListFiguresMatchAFreshStatisticsRun) {
    rapidjson::Document list;
    ASSERT_TRUE(parsePackageJson("data/song_list.data", true, list));
    // Tile count and highest score by song id, as the list file states them. Repeated ids would
    // fall into one entry and make the size check below fail.
    std::map<int, std::pair<int, int>> shipped;
    for (const auto& song : list["song_list"].GetArray())
        shipped[song["id"].GetInt()] = {song["tiles"].GetInt(), song["max_score"].GetInt()};

    SongManager* songs = SongManager::getInstance();
    // Works the figures out again from the charts and stores them in the song models, so the
    // getters below return fresh values and not those of the list. It has to run before the
    // comparison.
    ASSERT_TRUE(songs->calculateTilesSpeed());
    ASSERT_EQ(static_cast<size_t>(songs->getSongCount()), shipped.size());
    for (int32_t i = 0; i < songs->getSongCount(); ++i) {
        SongModel* song = songs->getSongByIndex(i);
        EXPECT_GT(song->getTilesNum(), 0) << song->getFileName();
        // An id missing from the map would be inserted here with zeros and so fail the comparison,
        // as the line above requires more than 0 tiles.
        EXPECT_EQ(shipped[song->getID()].first, song->getTilesNum()) << song->getFileName();
        EXPECT_EQ(shipped[song->getID()].second, song->getFullScore()) << song->getFileName();
    }
}

TEST_F(PackageCheck, TopicsNameSongsThatExist) {
    rapidjson::Document file;
    ASSERT_TRUE(parsePackageJson("data/topic_list.data", true, file));
    TopicManager* topics = TopicManager::getInstance();
    ASSERT_EQ(static_cast<rapidjson::SizeType>(topics->getTopicsCount()), file.Size());
    ASSERT_GE(topics->getTopicsCount(), 5);
    for (int i = 0; i < topics->getTopicsCount(); ++i) {
        TopicModel* topic = topics->getTopic(i);
        // The manager keeps the order of the file, so entry i of both is the same topic and the
        // songs listed can be counted against the songs loaded.
        const auto& listed = file[static_cast<rapidjson::SizeType>(i)]["songs"];
        EXPECT_GT(listed.Size(), 0u) << topic->getName();
        // A song the catalogue lacks would be dropped silently.
        EXPECT_EQ(static_cast<rapidjson::SizeType>(topic->getSongCount()), listed.Size())
            << topic->getName();
        EXPECT_FALSE(topic->getName().empty());
        EXPECT_FALSE(topic->getDescriptionStr().empty()) << topic->getName();
    }
}

TEST_F(PackageCheck, TasksThemesAndLanguagesLoad) {
    DailyTaskManager* tasks = DailyTaskManager::getInstance();
    ASSERT_EQ(tasks->getTaskCount(), 5);
    for (int i = 0; i < tasks->getTaskCount(); ++i) {
        DailyTaskModel* task = tasks->getTaskByIndex(i);
        // The task row draws its progress by ids counting from 1.
        EXPECT_EQ(task->getID(), i + 1);
        // The tasks rise step by step: the first asks for one song, the fifth for five.
        EXPECT_EQ(task->getSongsPlayed(), i + 1);
        EXPECT_GT(task->getRewardDiamond(), 0);
        EXPECT_GT(task->getRewardXP(), 0);
        EXPECT_FALSE(task->getName().empty());
    }

    ThemeManager* themes = ThemeManager::getInstance();
    ASSERT_EQ(themes->getThemeCount(), 10);
    // Walks the theme types by number from the first to the last, so a theme that the list leaves
    // out shows up as a null model.
    for (int type = THEME_BLACK; type <= THEME_RABBIT; ++type) {
        ThemeModel* theme = themes->getTheme(static_cast<THEME_TYPE>(type));
        ASSERT_NE(theme, nullptr) << type;
        bool cartoon = type == THEME_PIG || type == THEME_ICE || type == THEME_RABBIT;
        EXPECT_EQ(theme->getIsCartoon(), cartoon) << type;
    }

    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    // init reads the list that the entries below come from, so it has to run before the count is
    // asked for.
    languages->init("data/language_support.json");
    ASSERT_EQ(languages->getSupportLanguageCount(), 13);
    std::set<int> types;
    for (int i = 0; i < languages->getSupportLanguageCount(); ++i) {
        const LanguageEntry& entry = languages->getDisplayNameList()[static_cast<size_t>(i)];
        EXPECT_TRUE(entry.supported);
        EXPECT_FALSE(entry.name.empty());
        // A folder key the game does not accept would read as English a second time.
        EXPECT_TRUE(types.insert(entry.type).second) << entry.name;
    }
}

// The lower part of a theme's press mark is its press colour, so that the mark meets the colour
// layer the game draws under a held tile without a seam. The pixels are read as the game reads
// them: through its decode hook for scrambled pictures.
TEST_F(PackageCheck, PressMarksAreDrawnInTheThemeListsPressColour) {
    // The hooks are set before any picture is opened; initWithImageFile further down depends on
    // them to read a scrambled sheet.
    FileUtils* files = FileUtils::getInstance();
    files->setDataDecodeFun(lum_DataDecodeFun);
    files->setEnableDataCrypto("png", package_decoding::assetKey());
    stagekit::SpriteFrameCache* frames = stagekit::SpriteFrameCache::getInstance();
    rapidjson::Document list;
    ASSERT_TRUE(parsePackageJson("data/theme_list.json", false, list));
    ASSERT_TRUE(list.IsArray());
    ThemeManager* themes = ThemeManager::getInstance();
    ASSERT_EQ(static_cast<int>(list.Size()), themes->getThemeCount());

    for (const auto& item : list.GetArray()) {
        const std::string type = item["type"].GetString();
        SCOPED_TRACE(type);
        ThemeModel* theme = themes->getTheme(parseThemeType(type.c_str()));
        ASSERT_NE(theme, nullptr);
        // Each theme's tiles have a sheet of their own, its picture beside its list.
        const std::string sheetFile = ThemeManager::getSheetFile(theme->getType());
        frames->addSpriteFramesWithFile(sheetFile);
        const stagekit::ValueMap sheetList = files->getValueMapFromFile(sheetFile);
        ASSERT_TRUE(sheetList.count("metadata"));
        // The sheet names its picture without a folder, so "img/" is put in front to get a path
        // from the package root.
        const std::string picture =
            "img/" + sheetList.at("metadata").asValueMap().at("textureFileName").asString();
        stagekit::Image sheet;
        ASSERT_TRUE(sheet.initWithImageFile(picture)) << picture;
        const stagekit::Color3B press = theme->getPressColor();
        stagekit::SpriteFrame* frame =
            frames->getSpriteFrameByName("block_" + type + "_long_press_top.png");
        ASSERT_NE(frame, nullptr);
        // The pixel position is worked out straight from the frame's rectangle, which holds only
        // while the frame lies upright in the sheet.
        ASSERT_FALSE(frame->isRotated());
        const stagekit::Rect& rect = frame->getRect();
        const int left = static_cast<int>(rect.origin.x);
        const int top = static_cast<int>(rect.origin.y);
        const int width = static_cast<int>(rect.size.width);
        const int height = static_cast<int>(rect.size.height);
        // These bounds keep the pixel reads below inside the picture's buffer, so they have to be
        // fatal.
        ASSERT_LE(left + width, sheet.getWidth());
        ASSERT_LE(top + height, sheet.getHeight());
        // Across the middle of the mark's lowest fifth, below where its white sheen fades out.
        for (int x : {width * 3 / 10, width / 2, width * 7 / 10}) {
            for (int y : {height * 4 / 5, height - 1}) {
                // Rows run from the top and each pixel takes four bytes. In a sheet 256 wide, the
                // pixel at x 10, y 2 starts at (2 * 256 + 10) * 4 = 2088. The casts make the
                // product a size_t before it can outgrow an int.
                const std::size_t at = (static_cast<std::size_t>(top + y) * sheet.getWidth() +
                                        static_cast<std::size_t>(left + x)) *
                                       4;
                const unsigned char* pixel = sheet.getData() + at;
                // The casts to int make a failure print numbers instead of characters. Alpha has
                // to be 255, since a translucent mark would show a different colour on the screen
                // even with the right red, green and blue.
                EXPECT_EQ(int(pixel[0]), int(press.r)) << "at " << x << "," << y;
                EXPECT_EQ(int(pixel[1]), int(press.g)) << "at " << x << "," << y;
                EXPECT_EQ(int(pixel[2]), int(press.b)) << "at " << x << "," << y;
                EXPECT_EQ(int(pixel[3]), 255) << "at " << x << "," << y;
            }
        }
    }
}

// A long tile stacks its cells edge to edge, and a filtered draw samples half a pixel past each
// cell's rectangle: every frame of the tiles' sheet is ringed by copies of its own edge pixels,
// so that no transparent padding darkens a join into a seam.
TEST_F(PackageCheck, TileFramesRepeatTheirEdgePixelsIntoThePadding) {
    FileUtils* files = FileUtils::getInstance();
    files->setDataDecodeFun(lum_DataDecodeFun);
    files->setEnableDataCrypto("png", package_decoding::assetKey());
    // The shared tiles' sheet and every theme's.
    std::vector<std::string> sheetFiles = {"img/block.plist"};
    for (ThemeModel* theme : ThemeManager::getInstance()->getThemeList())
        sheetFiles.push_back(ThemeManager::getSheetFile(theme->getType()));
    for (const std::string& sheetFile : sheetFiles) {
        SCOPED_TRACE(sheetFile);
        // Counts the frames compared, so that a sheet with an empty frame list fails instead of
        // passing with nothing checked.
        int checked = 0;
        const stagekit::ValueMap sheetList = files->getValueMapFromFile(sheetFile);
        ASSERT_TRUE(sheetList.count("metadata") && sheetList.count("frames"));
        stagekit::Image sheet;
        ASSERT_TRUE(sheet.initWithImageFile(
            "img/" + sheetList.at("metadata").asValueMap().at("textureFileName").asString()));
        stagekit::SpriteFrameCache* frames = stagekit::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile(sheetFile);
        const int sheetWidth = sheet.getWidth();
        // Returns the four channels as one array, so a single comparison covers colour and alpha.
        // It does not check its arguments; the bounds asserted below have to come first.
        auto pixel = [&](int x, int y) {
            const unsigned char* p =
                sheet.getData() + (static_cast<std::size_t>(y) * sheetWidth + x) * 4;
            return std::array<int, 4>{p[0], p[1], p[2], p[3]};
        };
        for (const auto& entry : sheetList.at("frames").asValueMap()) {
            SCOPED_TRACE(entry.first);
            stagekit::SpriteFrame* frame = frames->getSpriteFrameByName(entry.first);
            ASSERT_NE(frame, nullptr);
            ASSERT_FALSE(frame->isRotated());
            const stagekit::Rect& rect = frame->getRect();
            const int left = static_cast<int>(rect.origin.x);
            const int top = static_cast<int>(rect.origin.y);
            // right and bottom are the last pixels inside the frame, hence the - 1. A frame at 10
            // with width 4 ends at 13, and its padding neighbours are 9 and 14.
            const int right = left + static_cast<int>(rect.size.width) - 1;
            const int bottom = top + static_cast<int>(rect.size.height) - 1;
            // The frame needs one pixel of room on each side, or the neighbour reads would leave
            // the picture or land in another row.
            ASSERT_GE(left, 1);
            ASSERT_GE(top, 1);
            ASSERT_LT(right + 1, sheetWidth);
            ASSERT_LT(bottom + 1, sheet.getHeight());
            // Both ends and the middle of each edge are compared with the pixel just outside. The
            // corner pixels of the padding, diagonal to the frame, are not looked at.
            for (int x : {left, (left + right) / 2, right}) {
                EXPECT_EQ(pixel(x, top - 1), pixel(x, top)) << "above " << x;
                EXPECT_EQ(pixel(x, bottom + 1), pixel(x, bottom)) << "below " << x;
            }
            for (int y : {top, (top + bottom) / 2, bottom}) {
                EXPECT_EQ(pixel(left - 1, y), pixel(left, y)) << "left of " << y;
                EXPECT_EQ(pixel(right + 1, y), pixel(right, y)) << "right of " << y;
            }
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

TEST_F(PackageCheck, DataTextsHaveEveryLanguage) {
    rapidjson::Document songs, tasks, topics;
    ASSERT_TRUE(parsePackageJson("data/song_list.data", true, songs));
    ASSERT_TRUE(parsePackageJson("data/task_list.data", true, tasks));
    ASSERT_TRUE(parsePackageJson("data/topic_list.data", true, topics));
    // The pointers lead into the three documents above, which therefore have to stay alive and
    // unchanged until the last loop is done.
    std::vector<std::pair<std::string, const rapidjson::Value*>> texts;
    // Songs and tasks carry the name members in the entry itself, while a topic has separate
    // objects for its name and its description. That is why a topic adds two texts.
    for (const auto& song : songs["song_list"].GetArray())
        texts.push_back({song["name"].GetString(), &song});
    for (const auto& task : tasks.GetArray())
        texts.push_back({"task " + std::to_string(task["id"].GetInt()), &task});
    for (const auto& topic : topics.GetArray()) {
        std::string id = std::to_string(topic["id"].GetInt());
        texts.push_back({"topic " + id + " name", &topic["name"]});
        texts.push_back({"topic " + id + " desc", &topic["desc"]});
    }
    for (const auto& [what, json] : texts) {
        // The same parser the game uses reads the members, and the caller holds the result, so it
        // is released at the end of each round. The type number also picks the member name for the
        // message, so kNameKeys has to keep the order of the language types.
        MultiLanguageName* name = MultiLanguageName::parse(*json);
        for (int type = 0; type < LANGUAGE_COUNT; ++type)
            EXPECT_FALSE(name->getNameByType(type).empty()) << what << " " << kNameKeys[type];
        name->release();
    }
}

// The names the game's sources ask for, with the families of names they build from data.
class PackageNames : public PackageCheck {
protected:
    void SetUp() override {
        PackageCheck::SetUp();
        // The sources are read once per test and scanned several times. An empty result is fatal,
        // because the checks would then find no names to look for and pass.
        sources = source_scan::readSources(MELODYBLOOM_SOURCE_DIR);
        ASSERT_FALSE(sources.empty());
    }

    // Every literal of the sources that ends with one of `extensions`, printf patterns kept.
    std::set<std::string> namesEndingWith(const std::vector<std::string>& extensions) const {
        // Keeps literals that look like paths; messages with blanks drop out. '%' is allowed so
        // that printf patterns get through to expand, and a leading dot is refused below because
        // it marks a bare extension such as ".png". The expression is static to be compiled once.
        static const std::regex pathLike("[A-Za-z0-9_./%#-]+");
        std::set<std::string> names;
        for (const std::string& code : sources)
            for (const std::string& literal : source_scan::stringLiterals(code)) {
                if (literal.empty() || literal[0] == '.' || !std::regex_match(literal, pathLike))
                    continue;
                for (const std::string& extension : extensions)
                    if (literal.size() > extension.size() &&
                        literal.compare(literal.size() - extension.size(), extension.size(),
                                        extension) == 0)
                        names.insert(literal);
            }
        return names;
    }

    // Unlike namesEndingWith, this takes any literal, whatever characters it holds, and wants at
    // least one character before the suffix. expand uses it to find the frame prefixes that the
    // star views are given.
    std::set<std::string> literalsEndingWith(const std::string& suffix) const {
        std::set<std::string> found;
        for (const std::string& code : sources)
            for (const std::string& literal : source_scan::stringLiterals(code))
                if (literal.size() > suffix.size() &&
                    literal.compare(literal.size() - suffix.size(), suffix.size(), suffix) == 0)
                    found.insert(literal);
        return found;
    }

    // Replaces the first match and returns the text unchanged if there is none. A second
    // conversion in the same pattern stays in the result, so a family with two needs a case of its
    // own in expand.
    static std::string replaceFirst(std::string text, const std::string& what,
                                    const std::string& with) {
        size_t at = text.find(what);
        if (at != std::string::npos)
            text.replace(at, what.size(), with);
        return text;
    }

    // The names a printf pattern stands for, by the family it belongs to; false for a pattern
    // the check does not know, which must then be taught here.
    bool expand(const std::string& pattern, std::vector<std::string>& names) const {
        // The cases are tried from the known families down to plain names. The general test for
        // '%' has to stay behind all the families, or it would reject their patterns before they
        // are expanded.
        std::vector<std::string> themes;
        // Background 0 is wanted whether or not a theme names it. Themes that share a background
        // add the same name again, which costs a second lookup and nothing more.
        std::vector<std::string> backgrounds = {"0"};
        for (ThemeModel* theme : ThemeManager::getInstance()->getThemeList()) {
            themes.push_back(themeText(theme->getType()));
            backgrounds.push_back(std::to_string(theme->getBgIndex()));
        }
        // rfind with position 0 can match at the start alone, so this is a prefix test. One name
        // results for each offered folder.
        if (pattern.rfind("language/%s/", 0) == 0) {
            for (const std::string& folder : offeredFolders())
                names.push_back(replaceFirst(pattern, "%s", folder));
            return true;
        }
        if (pattern.rfind("block_%s", 0) == 0 || pattern.rfind("color/icon_%s", 0) == 0) {
            for (const std::string& theme : themes)
                names.push_back(replaceFirst(pattern, "%s", theme));
            return true;
        }
        if (pattern == "img/game_bg_%d.jpg") {
            for (const std::string& index : backgrounds)
                names.push_back(replaceFirst(pattern, "%d", index));
            return true;
        }
        if (pattern == "keyboard_tips/key_%d.png") {
            // The keyboard guide: one tip per column.
            for (int column = 0; column < 4; ++column)
                names.push_back(replaceFirst(pattern, "%d", std::to_string(column)));
            return true;
        }
        if (pattern == "%s_%d_%d.png" || pattern == "%s_0_0.png") {
            // Star views: a frame prefix such as "game/star", crown phase and lit flag.
            for (const std::string& prefix : literalsEndingWith("/star"))
                for (const char* suffix : {"_0_0", "_0_1", "_1_0", "_1_1"})
                    names.push_back(prefix + suffix + ".png");
            return true;
        }
        // The screenshot the game writes under the writable path; never read from the package.
        if (pattern == GameOverScene::kScreenshotFile)
            return true;
        // A pattern that no family has claimed is reported to the caller rather than looked up as
        // it stands. A name without a conversion stands for itself.
        if (pattern.find('%') != std::string::npos)
            return false;
        names.push_back(pattern);
        return true;
    }

    // The type's number is the index into the table, so the texts have to keep the order of the
    // THEME_TYPE values. A number outside 0 to 9 gives "black".
    static std::string themeText(THEME_TYPE type) {
        const char* const texts[] = {"black", "pink",  "yellow", "violet", "blue",
                                     "cyan",  "green", "pig",    "ice",    "rabbit"};
        return type >= 0 && type < 10 ? texts[type] : "black";
    }

    std::vector<std::string> sources;
};

TEST_F(PackageNames, EveryPictureAndFrameTheGameNamesExists) {
    if (!fs::is_directory(kPackage + "img"))
        GTEST_SKIP() << "the package has no pictures yet (the art stage makes them)";

    // Frames of every sprite sheet in the package, and which language folder a sheet serves.
    std::set<std::string> sharedFrames;
    std::map<std::string, std::set<std::string>> languageFrames;
    for (const auto& entry : fs::recursive_directory_iterator(kPackage)) {
        if (entry.path().extension() != ".plist")
            continue;
        // Relative and with forward slashes on every platform, so that the "language/" prefix can
        // be compared as text.
        std::string relative = fs::relative(entry.path(), kPackage).generic_string();
        stagekit::ValueMap plist = FileUtils::getInstance()->getValueMapFromFile(relative);
        auto frames = plist.find("frames");
        if (frames == plist.end())
            continue; // a particle file
        bool perLanguage = relative.rfind("language/", 0) == 0;
        // The folder directly above the sheet names its language: a sheet in "language/english/"
        // is filed under "english". Frames of all other sheets are shared.
        std::string folder =
            perLanguage ? fs::path(relative).parent_path().filename().string() : std::string();
        for (const auto& frame : frames->second.asValueMap())
            (perLanguage ? languageFrames[folder] : sharedFrames).insert(frame.first);
    }
    const std::vector<std::string> folders = offeredFolders();
    // One language without the picture is enough for a no. With no folders at all the answer is
    // also no, so an unreadable language list cannot make every name pass.
    auto everyLanguageHas = [&](const std::string& name, bool asFile) {
        for (const std::string& folder : folders) {
            bool found =
                asFile ? FileUtils::getInstance()->isFileExist("language/" + folder + "/" + name)
                       : languageFrames[folder].count(name) != 0;
            if (!found)
                return false;
        }
        return !folders.empty();
    };
    // Looks for a file at the given path or a shared frame first, then in the languages. A name
    // with a slash already says where it lies, so it is not tried inside the language folders.
    auto exists = [&](const std::string& name) {
        if (FileUtils::getInstance()->isFileExist(name) || sharedFrames.count(name))
            return true;
        // A language picture has to be there in every offered language: as a frame of the
        // language's sheet, or as a file of its folder that the code names without the folder.
        return everyLanguageHas(name, false) ||
               (name.find('/') == std::string::npos && everyLanguageHas(name, true));
    };

    std::vector<std::string> wanted;
    for (const std::string& pattern : namesEndingWith({".png", ".jpg", ".plist"})) {
        std::vector<std::string> names;
        // An unknown pattern is a failure but does not end the test, so one run reports all of
        // them along with the missing pictures.
        if (!expand(pattern, names))
            ADD_FAILURE() << "the sources build picture names from \"" << pattern
                          << "\"; teach PackageNames::expand which names that makes";
        wanted.insert(wanted.end(), names.begin(), names.end());
    }
    // Pictures the data files name.
    rapidjson::Document tasks, topics;
    // These names stand in the data files and not in the code, so the scan of the sources cannot
    // find them.
    ASSERT_TRUE(parsePackageJson("data/task_list.data", true, tasks));
    ASSERT_TRUE(parsePackageJson("data/topic_list.data", true, topics));
    for (const auto& task : tasks.GetArray()) {
        wanted.push_back(task["icon"].GetString());
        wanted.push_back(task["icon_disable"].GetString());
    }
    for (const auto& topic : topics.GetArray())
        wanted.push_back(topic["icon"].GetString());
    for (ThemeModel* theme : ThemeManager::getInstance()->getThemeList())
        wanted.push_back("img/game_bg_" + std::to_string(theme->getBgIndex()) + ".jpg");

    for (const std::string& name : wanted)
        EXPECT_TRUE(exists(name)) << name;
}

TEST_F(PackageNames, EveryStringKeyTheGameUsesIsInEveryLanguage) {
    if (!fs::is_directory(kPackage + "language"))
        GTEST_SKIP() << "the package has no string tables yet (the strings stage makes them)";
    // Collects keys that are written as literals in calls of the two functions; the set removes
    // those used in several places.
    std::set<std::string> keys;
    for (const std::string& code : sources)
        for (const char* function : {"getLocalString", "MultiLangLabelTTF::create"})
            for (const std::string& key : source_scan::literalArguments(code, function))
                keys.insert(key);
    for (const std::string& folder : offeredFolders()) {
        std::string path = "language/" + folder + "/strMap.xml";
        ASSERT_TRUE(FileUtils::getInstance()->isFileExist(path)) << path;
        // The path is static and read by the constructor, so it is set first. A new table for each
        // language matters: loads add to a table, and a shared one would let an earlier language
        // hide a key that this one lacks.
        CStrinCfg::setStringFile(path);
        CStrinCfg table; // loads the file
        for (const std::string& key : keys)
            EXPECT_TRUE(table.hasKey(key)) << folder << ": " << key;
    }
    // The path outlives the test's tables, so it is cleared to keep later tables from loading the
    // last language.
    CStrinCfg::setStringFile("");
}

TEST_F(PackageNames, EverySoundTheGamePlaysExists) {
    // Skips only when both folders are missing; with either one present, every sound below has to
    // be found.
    if (!fs::is_directory(kPackage + "music") && !fs::is_directory(kPackage + "audio"))
        GTEST_SKIP() << "the package has no sounds yet (the sound stage makes them)";
    std::vector<std::string> wanted;
    // The note player sounds "music/<key>.mp3" for every key a chart can name.
    for (std::string_view key : piano::kKeyNames)
        wanted.push_back(piano::samplePath(key));
    for (const std::string& pattern : namesEndingWith({".mp3", ".wav", ".ogg"})) {
        if (pattern == "music/%s.mp3")
            continue; // the notes above
        // A pattern other than the notes' cannot be checked by name, so it fails here with a hint,
        // and the loop goes on to the remaining names.
        EXPECT_EQ(pattern.find('%'), std::string::npos)
            << "the sources build sound names from \"" << pattern << "\"; check them here";
        wanted.push_back(pattern);
    }
    for (const std::string& name : wanted)
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(name)) << name;
}

TEST_F(PackageNames, EveryFontTheGameNamesDrawsFromThePackage) {
    // The game names fonts we do not ship; the engine substitutes them, so what must exist is
    // the substitute and every script's fallback, in the package and nowhere else.
    stagekit::FontLocator locator;
    // Without system folders the locator cannot fall back on fonts of the machine running the
    // test, which would hide a gap in the package.
    locator.setSystemFontFolders({});
    std::set<std::string> fonts = namesEndingWith({".otf", ".ttf"});
    ASSERT_FALSE(fonts.empty());
    for (const std::string& font : fonts) {
        // The substitute is looked up, not the name itself, and an empty path means that no file
        // was found. Each script of the chain must then have an entry of 0 or more.
        EXPECT_NE(locator.locate(locator.substitute(font)), "") << font;
        stagekit::FontLocator::Chain chain = locator.chainFor(font);
        EXPECT_GE(chain.latin, 0) << font;
        EXPECT_GE(chain.arabic, 0) << font;
        EXPECT_GE(chain.thai, 0) << font;
        EXPECT_GE(chain.cjk, 0) << font;
    }
}

} // namespace
