/*
 * Builds a playable board for a test and records what it reports. SetUp resets the counters, drops
 * the managers' state and fills the frame cache with plain textures cut to the listed sizes.
 * playBoard installs a song and passes it to playBoardForSong, which wires the callbacks to the
 * fixture's fields and puts the board on a running scene. The row, tile and tap helpers then work
 * on that board, so they need one of these two calls first. TearDown removes the scene before the
 * managers.
 */
#include "tests/support/game/BoardTest.h"

#include "data/SongRecordManager.h"
#include "data/ThemeManager.h"
#include "song/SongManager.h"

#include "stagekit/base/Random.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/Texture2D.h"

#include <utility>

using namespace stagekit;

namespace {

// In the themed table the pattern holds a "%s" for the theme; in the shared table it is the
// frame's full name.
struct FrameSize {
    const char* pattern;
    float width;
    float height;
};

// The sizes the package's sheet gives its tile frames.
const FrameSize kThemedFrames[] = {
    {"block_%s.png", 180, 320},
    {"block_%s_pressed.png", 180, 320},
    {"block_%s_long_a.png", 180, 320},
    {"block_%s_long_b.png", 180, 64},
    {"block_%s_long_c.png", 180, 320},
    {"block_%s_long_press_top.png", 240, 200},
    {"block_%s_light_spot.png", 56, 56},
    {"block_%s_light_spot_1.png", 72, 72},
    {"block_%s_light_spot_2.png", 72, 72},
};
const FrameSize kSharedFrames[] = {
    {"block_start.png", 180, 320},
    {"block_start_loading.png", 64, 64},
    {"block_red.png", 180, 320},
};

// The pattern must contain "%s", otherwise replace throws. "block_%s_pressed.png" with "pink"
// gives "block_pink_pressed.png".
std::string themedName(const char* pattern, const std::string& theme) {
    std::string name(pattern);
    name.replace(name.find("%s"), 2, theme);
    return name;
}

// One flat texture of 256 x 512, four bytes a pixel, large enough for the widest (240) and tallest
// (320) frames in the tables. It is autoreleased, so callers put it into frames straight away.
Texture2D* makeTexture() {
    std::vector<unsigned char> rgba(256 * 512 * 4, 200);
    auto* texture = new Texture2D();
    texture->initWithData(rgba.data(), 256, 512);
    texture->autorelease();
    return texture;
}

// Each rectangle starts at the texture's origin, so frames on one texture overlap. Two themes'
// frames of equal size differ by their texture, not by their rectangle.
void addFrame(const std::string& name, Texture2D* texture, float width, float height) {
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(0, 0, width, height)), name);
}

} // namespace

void BoardTest::SetUp() {
    SongTest::SetUp();
    // -1 means that no score has been reported yet, which a reported total of 0 could not show.
    scored = -1;
    scoredCalls = gameOvers = gameStarts = progressCalls = 0;
    modeChanges.clear();
    frameOfGameOver = -1;
    frames = 0;
    host.clearCalls();
    // The stage outlives a SetUp run again inside one test, and so does its audio recorder.
    stage.audio().clearCalls();
    // Dropped before the theme list is written, so that neither manager carries state over from an
    // earlier test.
    ThemeManager::destroyInstance();
    SongRecordManager::destroyInstance();
    stage.writeFile("data/theme_list.json", readFixture("themes/data/theme_list.json"));
    // A fixed seed gives the same random sequence in every run.
    RandomEngine::getInstance()->seed(20240611u);
    addThemeFrames("black");
    addThemeFrames("pink");
    Texture2D* shared = makeTexture();
    for (const FrameSize& size : kSharedFrames)
        addFrame(size.pattern, shared, size.width, size.height);
}

void BoardTest::TearDown() {
    // The board leaves the stage first, while the singletons its tiles read are still there.
    Director::getInstance()->replaceScene(Scene::create());
    stage.frames(2);
    // The fixture does not own the board, so the pointer must not outlive the scene that held it.
    board = nullptr;
    ThemeManager::destroyInstance();
    SongRecordManager::destroyInstance();
    SongTest::TearDown();
}

void BoardTest::addThemeFrames(const std::string& theme) {
    Texture2D* texture = makeTexture();
    for (const FrameSize& size : kThemedFrames)
        addFrame(themedName(size.pattern, theme), texture, size.width, size.height);
}

SpriteFrame* BoardTest::frame(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

BlocksLayer* BoardTest::playBoard(const std::vector<Chapter>& chapters, bool preloaded) {
    installSingleSong(chapters);
    return playBoardForSong(1, preloaded);
}

// The callbacks are set before the board joins the scene and the first frame is stepped, so early
// reports are recorded too. They capture the fixture, which therefore has to outlive the board.
BlocksLayer* BoardTest::playBoardForSong(int songId, bool preloaded) {
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(songId);
    songs->setIsNotesPreloaded(preloaded);
    Scene* scene = Scene::create();
    // 720 / 4 = 180 and 1280 / 4 = 320, the cell size the helpers count on.
    board = BlocksLayer::create(static_cast<int>(kWidth), static_cast<int>(kHeight), 4, 4);
    board->setScoredCallback([this](BlocksLayer*, int total) {
        scored = total;
        ++scoredCalls;
    });
    board->setGameOverCallback([this](BlocksLayer*) {
        ++gameOvers;
        frameOfGameOver = frames;
    });
    board->setGameStartCallback([this](BlocksLayer*) { ++gameStarts; });
    board->setGameProgressCallback([this](BlocksLayer*) { ++progressCalls; });
    board->setGameChangeCallback(
        [this](BlocksLayer*, EGAME_MODE mode) { modeChanges.push_back(mode); });
    scene->addChild(board);
    // Counts frames for the tests that time callbacks.
    scene->schedule([this](float) { ++frames; }, "count");
    stage.run(scene);
    return board;
}

// Needs a running scene, so it comes after playBoard or playBoardForSong.
AutoPlayer* BoardTest::addBot(BlocksLayer* playing) {
    AutoPlayer* bot = AutoPlayer::create(playing);
    Director::getInstance()->getRunningScene()->addChild(bot);
    return bot;
}

// Searches by the row's own index, not by its position in the board's list.
BlockRow* BoardTest::row(int rowIndex) const {
    for (BlockRow* candidate : board->getBlockRows())
        if (candidate->getBlockRowIndex() == rowIndex)
            return candidate;
    return nullptr;
}

BlockNode* BoardTest::tileOf(int rowIndex) const {
    BlockRow* found = row(rowIndex);
    if (!found)
        return nullptr;
    for (int col = 0; col < BlockRow::kColumns; ++col)
        if (BlockNode* tile = found->getBlockAtCol(col))
            return tile;
    return nullptr;
}

// The height used is half a cell, not half the tile: y is 160 even on a long tile that spans
// several cells. The tile must not be null, which tileOf can return.
void BoardTest::tapTile(BlockNode* tile) {
    const Size& size = tile->getContentSize();
    stage.tap(tile->convertToWorldSpace(Vec2(size.width / 2.0f, kCellHeight / 2.0f)));
}

Vec2 BoardTest::onBoard(float x, float y) const {
    return board->convertToWorldSpace(Vec2(x, y));
}

// clearCalls empties the host's whole record, not just the notes, so a test should read other host
// calls, such as events, before this one.
std::vector<std::string> BoardTest::takePlayedNotes() {
    std::vector<std::string> notes;
    for (const RecordingHost::Call& call : host.getCalls("playSound"))
        if (!call.args.empty())
            notes.push_back(call.args[0].asString());
    host.clearCalls();
    return notes;
}

// Nothing is cleared here, so the count keeps growing during a test and a second call includes the
// sounds of the first.
int BoardTest::errorSounds() {
    int count = 0;
    for (const auto& call : stage.audio().getCalls("playEffect"))
        if (call.path == "audio/error_piano.mp3")
            ++count;
    return count;
}
