/*
 * Plays small hand-written charts on a headless board and checks single tiles: how a long tile
 * scores and ends, how the start tile waits for the notes, and which pictures the tiles show. A
 * test lays out its chart with playBoard, finds tiles by row number with tileOf, then alternates
 * touches with stage.advance, since the board moves only as the stage's time does. Results are
 * read from the tile itself and from the fixture's running totals, scored and scoredCalls, which
 * cover the whole board.
 */
#include "tests/support/game/BoardTest.h"

#include "data/ThemeManager.h"
#include "song/SongManager.h"

#include "stagekit/backends/headless/RecordingRenderer.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"

using stagekit::Vec2;

namespace {

class BlockNodeTest : public BoardTest {
protected:
    // Start tile, then the one-cell row 1; row 2 is a four-cell tile over four accompaniment
    // notes, so three light spots; at 60 BPM the board sinks 640 points a second.
    void playLongTileBoard() {
        // Both voices add up to six cells: 1 + 4 + 1 in the main one, six single notes below it.
        // The four-cell tile therefore gets e, g, a and b: e sounds with the touch, and the other
        // three become light spots.
        playBoard(
            {Chapter{60, 32.0, {Period{"c1[K],e1[I],g1[K]", "c[K],e[K],g[K],a[K],b[K],c1[K]"}}}});
        // The order matters: the start tile sets the board going, and row 1 has to be played
        // before the long tile in row 2 is the next to take touches.
        tapTile(tileOf(0));
        tapTile(tileOf(1));
        // Drops the notes of these two taps, so that a test reads only what the long tile plays.
        takePlayedNotes();
    }
    // Turns a height above the tile's lower edge, in the middle of its column, into a world point.
    // The point does not follow the tile: a finger kept there climbs the tile as the board sinks.
    Vec2 pointOn(BlockNode* tile, float y) {
        return tile->convertToWorldSpace(Vec2(kCellWidth / 2.0f, y));
    }
};

TEST_F(BlockNodeTest, ALongTileHeldToItsTopScoresOneMoreThanItsCellsAndShowsIt) {
    playLongTileBoard();
    BlockNode* hold = tileOf(2);
    ASSERT_TRUE(hold->getIsLongTile());
    EXPECT_EQ(hold->getTilesCount(), 4);
    EXPECT_EQ(hold->getLightSpots().size(), 3u);
    const Vec2 finger = pointOn(hold, kCellHeight / 2.0f);
    stage.touchDown(1, finger);
    EXPECT_TRUE(hold->getIsTouched());
    EXPECT_TRUE(hold->getPressTopSprite()->isVisible());
    EXPECT_EQ(takePlayedNotes(), (std::vector<std::string>{"music/e1.mp3", "music/e.mp3"}));

    // The finger starts 160 points up a tile of 4 x 320 = 1280, so about 1120 points remain: some
    // 1.75 s at 640 a second, well within the limit.
    ASSERT_TRUE(playUntil([&] { return hold->getIsCompleted(); }, 3.0f));
    // Each spot sounded the next accompaniment note as the press passed it.
    EXPECT_EQ(takePlayedNotes(),
              (std::vector<std::string>{"music/g.mp3", "music/a.mp3", "music/b.mp3"}));
    EXPECT_EQ(hold->getScore(), 5);
    // The one-cell row gave 1 and the long tile 4 + 1; the start tile gives nothing.
    EXPECT_EQ(scored, 1 + 5);
    EXPECT_EQ(hold->getPressTopSprite(), nullptr);
    stagekit::Label* label = hold->getScoreLabel();
    EXPECT_EQ(label->getString(), "/5");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getOpacity(), 180);
    // The label holds its opacity of 180 for at least 0.45 s and has faded out by 0.85 s.
    stage.advance(0.45f);
    EXPECT_EQ(label->getOpacity(), 180);
    stage.advance(0.4f);
    EXPECT_EQ(label->getOpacity(), 0);

    // Lifting the finger after completion only changes the tile's looks; it must not score again.
    // The two calls are one for row 1 and one for the long tile.
    stage.touchUp(1, finger);
    for (stagekit::Sprite* segment : hold->getSegments())
        EXPECT_FALSE(segment->isVisible());
    EXPECT_EQ(hold->getPressLayer()->getOpacity(), 100);
    EXPECT_EQ(scored, 6); // the end is reported once
    EXPECT_EQ(scoredCalls, 2);
}

TEST_F(BlockNodeTest, ALongTileLetGoEarlyOrTouchedTooHighKeepsWhatItHad) {
    struct Case {
        const char* what;
        float touchY;  // on the tile
        bool slideOut; // the finger slides off to the side instead of lifting
        int tileScore; // after the touch has ended
        bool played;
    };
    const Case cases[] = {
        {"lifted early", kCellHeight / 2.0f, false, 1, true},
        {"slid off", kCellHeight / 2.0f, true, 1, true},
        {"above 1.6 cells", kCellHeight * 1.7f, false, 0, false},
    };
    // SetUp and TearDown run here for each case on top of the test's own, so a case gets a fresh
    // board, and both must bear being run twice in a row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        playLongTileBoard();
        BlockNode* hold = tileOf(2);
        Vec2 finger = pointOn(hold, c.touchY);
        stage.touchDown(1, finger);
        // In 0.3 s the press climbs 192 points, to 352 when it began at half a cell. That is past
        // the first cell but far from the top, and the score still stays at 1: cells passed earn
        // nothing unless the tile is completed.
        stage.advance(0.3f);
        if (c.slideOut) {
            stage.touchMove(1, finger + Vec2(kCellWidth, 0.0f));
            EXPECT_FALSE(hold->getIsTouched());
        }
        // After a slide the touch has already ended, so this lift must add nothing.
        stage.touchUp(1, finger);
        stage.advance(2.0f);
        EXPECT_EQ(hold->getIsPlayed(), c.played);
        EXPECT_FALSE(hold->getIsCompleted());
        EXPECT_EQ(hold->getScore(), c.tileScore);
        EXPECT_FALSE(hold->getScoreLabel()->isVisible());
        EXPECT_EQ(scored, 1 + c.tileScore);

        // A second touch on the tile changes nothing.
        stage.touchDown(2, pointOn(hold, kCellHeight / 2.0f));
        stage.touchUp(2, pointOn(hold, kCellHeight / 2.0f));
        EXPECT_EQ(hold->getScore(), c.tileScore);
        TearDown();
    }
}

TEST_F(BlockNodeTest, TheStartTileWaitsForTheNotesToBePreloaded) {
    // The last argument leaves the notes unloaded, which puts the spinner on the start tile. A tap
    // must then neither start the run nor count as a mistake.
    playBoard({Chapter{120, 32.0, {Period{"c1[K],d1[K]", ""}}}}, false);
    BlockNode* startTile = tileOf(0);
    ASSERT_TRUE(startTile->getIsStartBlock());
    stagekit::Sprite* loading = startTile->getLoadingSprite();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FLOAT_EQ(startTile->getStartLabel()->getPositionY(), kCellHeight * 0.3f);
    tapTile(startTile);
    EXPECT_FALSE(board->getIsStarted());
    EXPECT_FALSE(startTile->getIsPlayed());
    EXPECT_FALSE(board->getIsGameOver());

    // The spinner turns an eighth every 0.2 s, a thousand times at most.
    stage.advance(1.0f);
    // Five turns of 45 degrees fit into one second; the tolerance allows one turn more or less at
    // the edge of a step.
    EXPECT_NEAR(loading->getRotation(), -45.0f * 5.0f, 45.5f);
    // A thousand turns take 200 s, so 206 s in all is past the limit and the angle must have
    // stopped at -45000.
    stage.advance(205.0f);
    EXPECT_FLOAT_EQ(loading->getRotation(), -45.0f * 1000.0f);

    // The flag is set before the notice goes out, so that whoever hears the notice finds the notes
    // ready. The spinner then stays for at least 0.4 s and is gone by 0.6 s.
    SongManager::getInstance()->setIsNotesPreloaded(true);
    SongManager::getInstance()->onPreloadCompleted();
    stage.advance(0.4f);
    EXPECT_TRUE(loading->isVisible());
    stage.advance(0.2f);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(startTile->getStartLabel()->isVisible());
    EXPECT_FLOAT_EQ(startTile->getStartLabel()->getPositionY(), kCellHeight * 0.3f);

    tapTile(startTile);
    EXPECT_TRUE(board->getIsStarted());
    EXPECT_EQ(gameStarts, 1);
    EXPECT_EQ(startTile->getMainSprite()->getOpacity(), 80);
}

TEST_F(BlockNodeTest, ChangeThemeSwapsEveryTilesFrames) {
    // A short tile, a half pair and a long tile with spots.
    playBoard({Chapter{
        60, 32.0, {Period{"c1[K],d1[L],e1[L],f1[I]", "c[K],e[K],g[K],c[K],e[K],g[K],c[K]"}}}});
    // Walks the tiles now on the board and compares their frames with names built from the theme's
    // name. The two colours are passed in, as they cannot be derived from it.
    auto expectTheme = [&](const std::string& theme, const stagekit::Color3B& press,
                           const stagekit::Color3B& score) {
        int longTiles = 0;
        for (BlockRow* r : board->getBlockRows()) {
            for (int col = 0; col < 4; ++col) {
                BlockNode* tile = r->getBlockAtCol(col);
                // Skips empty cells and the start tile, which is not a BLOCK_NOTE.
                if (!tile || tile->getBlockType() != BLOCK_NOTE)
                    continue;
                if (!tile->getIsLongTile()) {
                    EXPECT_TRUE(
                        tile->getMainSprite()->isFrameDisplayed(frame("block_" + theme + ".png")));
                    EXPECT_TRUE(tile->getPressedSprite()->isFrameDisplayed(
                        frame("block_" + theme + "_pressed.png")));
                    continue;
                }
                ++longTiles;
                const auto& segments = tile->getSegments();
                EXPECT_TRUE(
                    segments.front()->isFrameDisplayed(frame("block_" + theme + "_long_a.png")));
                EXPECT_TRUE(segments[1]->isFrameDisplayed(frame("block_" + theme + "_long_b.png")));
                EXPECT_TRUE(
                    segments.back()->isFrameDisplayed(frame("block_" + theme + "_long_c.png")));
                EXPECT_TRUE(tile->getPressTopSprite()->isFrameDisplayed(
                    frame("block_" + theme + "_long_press_top.png")));
                // A failure here leaves only the lambda; the test itself goes on.
                ASSERT_EQ(tile->getLightSpots().size(), 3u);
                for (stagekit::Sprite* spot : tile->getLightSpots())
                    EXPECT_TRUE(
                        spot->isFrameDisplayed(frame("block_" + theme + "_light_spot.png")));
                EXPECT_TRUE(tile->getBlockSpot()->getInnerSprite()->isFrameDisplayed(
                    frame("block_" + theme + "_light_spot_1.png")));
                EXPECT_TRUE(tile->getBlockSpot()->getOuterSprite()->isFrameDisplayed(
                    frame("block_" + theme + "_light_spot_2.png")));
                EXPECT_EQ(tile->getPressLayer()->getColor(), press);
                EXPECT_EQ(tile->getScoreLabel()->getColor(), score);
            }
        }
        // Shows that the long tile was really met, as the checks above would pass unnoticed on a
        // board without one.
        EXPECT_EQ(longTiles, 1);
    };
    expectTheme("black", stagekit::Color3B(200, 200, 200), stagekit::Color3B(255, 0, 0));
    ThemeManager::getInstance()->setCurrentThemeType(THEME_PINK);
    // Applies the newly chosen theme to tiles that already exist, without building the board
    // again.
    board->changeTheme();
    expectTheme("pink", stagekit::Color3B(250, 100, 150), stagekit::Color3B(10, 20, 30));
}

TEST_F(BlockNodeTest, TilesDrawOnlyTheirPictures) {
    // A tile is itself an empty sprite: sized by its cell, it must not draw as a solid block.
    playBoard({Chapter{60, 32.0, {Period{"c1[K],d1[L],e1[L],f1[I]", ""}}}});
    stage.frame();
    const stagekit::RecordedFrame& drawn = stage.renderer().lastFrame();
    // Guards the loop below, which would pass on an empty frame.
    ASSERT_GT(drawn.drawCount(), 4u);
    for (const stagekit::DrawCommand& command : drawn.commands) {
        if (command.type == stagekit::DrawCommand::Type::TRIANGLES) {
            // Triangles without a texture would be a plain filled block.
            EXPECT_NE(command.texture, nullptr);
        }
    }
}

} // namespace
