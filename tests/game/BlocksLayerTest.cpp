#include "tests/support/game/BoardTest.h"

#include "data/GameData.h"
#include "song/SongManager.h"

#include "stagekit/nodes/Scene.h"

#include <cmath>
#include <map>

using stagekit::Vec2;

namespace {

float speedOf(int bpm, int laps = 0) {
    return static_cast<float>(bpm) * 1280.0f * (1.0f + 0.2f * static_cast<float>(laps)) / 120.0f;
}

class BlocksLayerTest : public BoardTest {
protected:
    // One chapter at `bpm` with base beats 32: K is one cell, L half a cell, J two cells.
    static Chapter chapter(int bpm, const std::string& main, const std::string& second = "") {
        return Chapter{bpm, 32.0, {Period{main, second}}};
    }
    // Taps the start tile, so the first chart row takes touches.
    void start() {
        tapTile(tileOf(0));
        ASSERT_TRUE(board->getIsStarted());
    }
    // The columns of every tile of every row seen while `until` is false.
    std::map<int, std::vector<int>> watchColumns(const std::function<bool()>& until,
                                                 float seconds) {
        std::map<int, std::vector<int>> seen;
        playUntil(
            [&] {
                for (BlockRow* r : board->getBlockRows()) {
                    std::vector<int>& cols = seen[r->getBlockRowIndex()];
                    cols.clear();
                    for (int col = 0; col < BlockRow::kColumns; ++col)
                        if (r->hasBlockCol(col))
                            cols.push_back(col);
                }
                return until();
            },
            seconds);
        return seen;
    }
    bool endless() const { return !modeChanges.empty(); }
};

TEST_F(BlocksLayerTest, AfterASingleTileTheNextIsBesideItNeverOnItOrOpposite) {
    // Repeated pitches pull to one column, so the rule has to push every row aside.
    playBoard({chapter(120, "c1[K],c1[K],c1[K],e1[K],c1[K],g1[K],g1[K],f1[K],d1[K],c1[K],"
                            "(c1&e1)[K],(c1&e1)[K],b[K],#f1[K],#f1[K],c2[K]")});
    addBot(board);
    std::map<int, std::vector<int>> seen = watchColumns([&] { return endless(); }, 20.0f);
    ASSERT_TRUE(endless());
    ASSERT_GE(seen.size(), 17u); // the start row and sixteen chart rows
    for (int index = 0; index < 16; ++index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(seen[index].size(), 1u);
        ASSERT_EQ(seen[index + 1].size(), 1u);
        int before = seen[index][0];
        int after = seen[index + 1][0];
        EXPECT_TRUE(after == (before + 1) % 4 || after == (before + 3) % 4)
            << before << " then " << after;
    }
}

TEST_F(BlocksLayerTest, AHalfPairPlaysItsFirstNoteFirstWhicheverTileIsTapped) {
    for (bool partnerFirst : {false, true}) {
        SCOPED_TRACE(partnerFirst ? "partner first" : "main first");
        SetUp();
        playBoard({chapter(60, "c1[L],e1[L],g1[K]")});
        start();
        takePlayedNotes();
        BlockRow* pair = row(1);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->getBlocksCount(), 2.0f);
        BlockNode* tiles[2] = {nullptr, nullptr};
        for (int col = 0; col < 4; ++col)
            if (BlockNode* tile = pair->getBlockAtCol(col))
                tiles[tile->getAssociateBlock() ? 1 : 0] = tile;
        ASSERT_TRUE(tiles[0] && tiles[1]);
        EXPECT_EQ(tiles[1]->getAssociateBlock(), tiles[0]);
        EXPECT_EQ(tiles[1]->getColIndex(), (tiles[0]->getColIndex() + 2) % 4);
        EXPECT_TRUE(tiles[0]->getIsHalfBlock() && tiles[1]->getIsHalfBlock());

        BlockNode* first = tiles[partnerFirst ? 1 : 0];
        BlockNode* second = tiles[partnerFirst ? 0 : 1];
        tapTile(first);
        EXPECT_FALSE(pair->getIsPlayed());
        EXPECT_EQ(board->getCurPlayedBlockRowIndex(), 0); // half a row does not count yet
        // A pause now labels the tile still to play.
        board->pauseGame();
        EXPECT_TRUE(second->getIsStartBlock());
        EXPECT_NE(second->getStartLabel(), nullptr);
        tapTile(second);
        EXPECT_TRUE(pair->getIsPlayed());
        EXPECT_EQ(board->getCurPlayedBlockRowIndex(), 1);
        EXPECT_EQ(board->getCurPlayedBlockCount(), 2);
        EXPECT_EQ(scored, 2);
        EXPECT_EQ(takePlayedNotes(), (std::vector<std::string>{"music/c1.mp3", "music/e1.mp3"}));
        TearDown();
    }
}

TEST_F(BlocksLayerTest, ARestLeavesAGapOfItsHeight) {
    struct Case {
        const char* main;
        const char* second;
        float gapCells; // empty cells between the first and the last row
        int rows;       // chart rows made
    };
    const Case cases[] = {
        {"c1[K],mute[J],d1[K]", "", 2.0f, 2},
        {"c1[K],O[K],mute[K],d1[K]", "", 2.0f, 2},
        // A rest under a sounding accompaniment note is a tile like any other.
        {"c1[K],mute[K],d1[K]", "c[K],e[K],g[K]", 0.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        SetUp();
        playBoard({chapter(60, c.main, c.second)});
        ASSERT_EQ(board->getBlockRows().size(), static_cast<size_t>(c.rows + 1));
        BlockRow* first = row(1);
        BlockRow* last = row(c.rows);
        EXPECT_FLOAT_EQ(first->getPositionY(), 2.0f * kCellHeight); // above the start row
        EXPECT_FLOAT_EQ(last->getPositionY() - first->getPositionY(),
                        kCellHeight * (static_cast<float>(c.rows - 1) + c.gapCells));
        TearDown();
    }
}

TEST_F(BlocksLayerTest, AMissedRowBlinksSlidesBackToTheBottomAndEndsTheRunASecondLater) {
    playBoard({chapter(120, "c1[K],d1[K],e1[K],f1[K],g1[K],a1[K],b1[K]")});
    AutoPlayer* bot = addBot(board);
    bot->setMissAtRow(3, AutoPlayer::Miss::NO_TOUCH);
    ASSERT_TRUE(playUntil([&] { return board->getIsGameOver(); }, 10.0f));
    const int missFrame = frames;
    BlockRow* missed = row(3);
    ASSERT_NE(missed, nullptr);
    EXPECT_FALSE(missed->getIsPlayed());
    EXPECT_EQ(scored, 2); // rows 1 and 2, already gone below the board
    EXPECT_LE(missed->getPositionY(), -kCellHeight);
    EXPECT_EQ(errorSounds(), 1);
    EXPECT_FALSE(board->getIsStarted());

    bool blinked = false;
    playUntil(
        [&] {
            blinked = blinked || !missed->isVisible();
            return frames - missFrame >= 40;
        },
        1.0f);
    EXPECT_TRUE(blinked);
    // Slid back: the missed row rests at the bottom, the rows above it moved as much.
    EXPECT_NEAR(missed->getPositionY(), 0.0f, 0.01f);
    EXPECT_NEAR(row(4)->getPositionY(), kCellHeight, 0.01f);
    EXPECT_EQ(gameOvers, 0);
    ASSERT_TRUE(playUntil([&] { return gameOvers == 1; }, 1.0f));
    EXPECT_NEAR((frameOfGameOver - missFrame) * stage.dt(), 1.0f, 2.5f * stage.dt());
    stage.advance(1.0f);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(missed->isVisible()); // the blink ends as it began
    EXPECT_EQ(errorSounds(), 1);
}

TEST_F(BlocksLayerTest, ATapOnAnEmptyCellOfTheNextRowShowsTheRedTileAndEndsTheRun) {
    playBoard({chapter(120, "c1[K],d1[K],e1[K],f1[K],g1[K],a1[K],b1[K]")});
    AutoPlayer* bot = addBot(board);
    bot->setMissAtRow(2, AutoPlayer::Miss::WRONG_CELL);
    ASSERT_TRUE(playUntil([&] { return board->getIsGameOver(); }, 10.0f));
    const int missFrame = frames;
    BlockRow* wrong = row(2);
    auto errorTiles = [&] {
        int count = 0;
        for (stagekit::Node* child : wrong->getChildren())
            if (auto* tile = dynamic_cast<BlockNode*>(child))
                count += tile->getBlockType() == BLOCK_ERROR;
        return count;
    };
    EXPECT_EQ(errorTiles(), 1);
    EXPECT_EQ(wrong->getBlocksCount(), 1.0f); // the red tile is not one of the row's tiles
    EXPECT_FALSE(wrong->getIsPlayed());
    EXPECT_EQ(errorSounds(), 1);
    const float y = wrong->getPositionY();
    stage.advance(0.5f);
    EXPECT_FLOAT_EQ(wrong->getPositionY(), y); // the board stopped where the tap was
    EXPECT_EQ(gameOvers, 0);
    ASSERT_TRUE(playUntil([&] { return gameOvers == 1; }, 1.0f));
    EXPECT_NEAR((frameOfGameOver - missFrame) * stage.dt(), 1.0f, 2.5f * stage.dt());
    stage.frame();
    EXPECT_EQ(errorTiles(), 0); // blinked four times, then gone
}

TEST_F(BlocksLayerTest, TapsAboveOrBelowTheNextRowsBandAreIgnored) {
    struct Case {
        const char* what;
        float y; // on the board; the start row is at 320, the next row at 640, the one above at 960
        bool onTheNextRowsTile;
        bool error;
    };
    const Case cases[] = {
        {"an empty cell of the next row", 800.0f, false, true},
        {"the lowest band, below the next row", 100.0f, false, false},
        {"an empty cell two rows up", 1200.0f, false, false},
        {"the tile of the row above the next", 1120.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        playBoard({chapter(60, "c1[K],d1[K],e1[K],f1[K]")});
        start();
        BlockNode* next = tileOf(1);
        BlockNode* above = tileOf(2);
        float x;
        if (c.onTheNextRowsTile) {
            x = (static_cast<float>(above->getColIndex()) + 0.5f) * kCellWidth;
        } else {
            int col = 0;
            while (col == next->getColIndex() || col == above->getColIndex())
                ++col;
            x = (static_cast<float>(col) + 0.5f) * kCellWidth;
        }
        stage.tap(onBoard(x, c.y));
        EXPECT_EQ(board->getIsGameOver(), c.error);
        EXPECT_FALSE(above->getIsPlayed());
        EXPECT_FALSE(next->getIsPlayed());
        EXPECT_EQ(errorSounds(), c.error ? 1 : 0);
        TearDown();
    }
}

TEST_F(BlocksLayerTest, PauseBringsTheNextRowIntoTheLowestBand) {
    struct Case {
        float seconds; // played before the pause, at 640 points a second
        float rowYAfter;
    };
    // The next row starts at 640: still above the band, inside it, half below the board.
    const Case cases[] = {{0.0f, kCellHeight}, {0.75f, 160.0f}, {1.25f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        SetUp();
        playBoard({chapter(60, "c1[K],d1[K],e1[K],f1[K]")});
        start();
        stage.advance(c.seconds);
        BlockRow* next = row(1);
        const float gap = row(2)->getPositionY() - next->getPositionY();
        const float nextRowY = board->getNextRowY() - next->getPositionY();
        board->pauseGame();
        EXPECT_TRUE(board->getIsPaused());
        EXPECT_FALSE(board->getIsStarted());
        EXPECT_NEAR(next->getPositionY(), c.rowYAfter, 0.05f);
        EXPECT_NEAR(row(2)->getPositionY() - next->getPositionY(), gap, 0.01f);
        EXPECT_NEAR(board->getNextRowY() - next->getPositionY(), nextRowY, 0.01f);
        BlockNode* labelled = tileOf(1);
        ASSERT_NE(labelled->getStartLabel(), nullptr);
        stage.advance(0.5f);
        EXPECT_NEAR(next->getPositionY(), c.rowYAfter, 0.05f); // nothing moves while paused

        tapTile(labelled);
        EXPECT_TRUE(board->getIsStarted());
        EXPECT_FALSE(board->getIsPaused());
        EXPECT_TRUE(labelled->getIsPlayed());
        EXPECT_EQ(scored, 1);
        EXPECT_EQ(board->getCurPlayedBlockRowIndex(), 1);
        stage.frame();
        EXPECT_LT(next->getPositionY(), c.rowYAfter);
        TearDown();
    }
}

TEST_F(BlocksLayerTest, AReviveLabelsTheMissedRowAndTheRunGoesOnFromIt) {
    playBoard({chapter(120, "c1[K],d1[K],e1[K],f1[K],g1[K],a1[K],b1[K],c2[K],d2[K]")});
    AutoPlayer* bot = addBot(board);
    bot->setMissAtRow(4, AutoPlayer::Miss::NO_TOUCH);
    ASSERT_TRUE(playUntil([&] { return gameOvers == 1; }, 10.0f));
    EXPECT_EQ(scored, 3);
    board->reliveGame();
    EXPECT_FALSE(board->getIsGameOver());
    EXPECT_FALSE(board->getIsStarted());
    BlockNode* labelled = tileOf(4);
    // Kept past its row's removal from the board, to be asked whether it was played.
    labelled->retain();
    EXPECT_TRUE(labelled->getIsStartBlock());
    EXPECT_NEAR(row(4)->getPositionY(), 0.0f, 0.01f); // the rows stay where they came to rest
    // The bot taps the labelled tile, and plays the rest of the song.
    ASSERT_TRUE(playUntil([&] { return endless(); }, 20.0f));
    EXPECT_TRUE(labelled->getIsPlayed());
    labelled->release();
    EXPECT_EQ(scored, 9);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(gameStarts, 2);
}

TEST_F(BlocksLayerTest, AReviveDuringTheMissedRowsBlinkShowsTheRowAndTakesTheFirstTap) {
    // The revive dialog comes about a second after the miss, while the row still blinks.
    for (float wait : {0.0f, 0.45f, 0.7f, 1.0f}) {
        SCOPED_TRACE(wait);
        SetUp();
        playBoard({chapter(120, "c1[K],d1[K],e1[K],f1[K],g1[K],a1[K],b1[K],c2[K],d2[K]")});
        AutoPlayer* bot = addBot(board);
        bot->setMissAtRow(4, AutoPlayer::Miss::NO_TOUCH);
        ASSERT_TRUE(playUntil([&] { return gameOvers == 1; }, 10.0f));
        bot->removeFromParent();
        stage.advance(wait);
        board->reliveGame();
        BlockNode* labelled = tileOf(4);
        for (int frame = 0; frame < 90; ++frame) {
            ASSERT_TRUE(row(4)->isVisible()) << "frame " << frame;
            stage.frame();
        }
        tapTile(labelled);
        EXPECT_TRUE(labelled->getIsPlayed());
        EXPECT_TRUE(board->getIsStarted());
        TearDown();
    }
}

TEST_F(BlocksLayerTest, AfterTheSongTheChartStartsAgainFourScreensUpInEndlessMode) {
    // Longer than the rows made ahead, so that the first fill does not finish it again.
    playBoard({chapter(120, "c1[K],d1[K],e1[K],f1[J],g1[K],a1[K],b1[K]", "c[J],e[K],g[K]")});
    AutoPlayer* bot = addBot(board);
    float lowestAtChange = 0.0f;
    int scoreAtChange = -1;
    int lapsAtChange = -1;
    board->setGameChangeCallback([&](BlocksLayer* sender, EGAME_MODE mode) {
        modeChanges.push_back(mode);
        lowestAtChange = sender->getBlockRows().front()->getPositionY();
        scoreAtChange = sender->getScore();
        lapsAtChange = sender->getCurPlayTimes();
    });
    ASSERT_TRUE(playUntil([&] { return endless(); }, 20.0f));
    EXPECT_EQ(modeChanges, std::vector<EGAME_MODE>{GAME_MODE_ENDLESS});
    EXPECT_EQ(board->getGameMode(), GAME_MODE_ENDLESS);
    EXPECT_EQ(lapsAtChange, 1);
    EXPECT_FLOAT_EQ(lowestAtChange, 4.0f * kHeight);
    EXPECT_EQ(scoreAtChange, 9); // 1 + 1 + 1 + (1 + 2) + 1 + 1 + 1
    EXPECT_EQ(tileOf(board->getBlockRows().front()->getBlockRowIndex())->getMainNote()->toJson(),
              "c1[K]");

    // Endless: every frame a little faster, and the chart goes round and round.
    const float speed = GameData::getInstance()->getBlockMoveSpeed();
    stage.frames(10);
    EXPECT_NEAR(GameData::getInstance()->getBlockMoveSpeed() - speed, 10 * kCellHeight * 0.0003f,
                1e-3f);
    ASSERT_TRUE(playUntil([&] { return board->getCurPlayTimes() >= 3; }, 30.0f));
    EXPECT_FALSE(board->getIsGameOver());
    EXPECT_GT(bot->getTouchCount(), 7 + 1 + 7); // the start, the song, and more than a lap
    EXPECT_EQ(modeChanges.size(), 1u);
}

TEST_F(BlocksLayerTest, TheSpeedFollowsTheTempoAndTheLaps) {
    // The second chapter is longer than the rows made ahead, so the chart reader is still in it
    // when its first tile is tapped: the tempo changes there all the same.
    playBoard({chapter(120, "c1[K],d1[K],e1[K],f1[K],g1[K],a1[K],b1[K],c2[K]"),
               chapter(90, "d2[K],e2[K],f2[K],g2[K],a2[K],b2[K],c3[K],d3[K]")});
    GameData* data = GameData::getInstance();
    EXPECT_FLOAT_EQ(data->getBlockMoveSpeed(), speedOf(120));
    addBot(board);
    ASSERT_TRUE(playUntil([&] { return tileOf(8) && tileOf(8)->getIsPlayed(); }, 10.0f));
    EXPECT_FLOAT_EQ(data->getBlockMoveSpeed(), speedOf(120));
    ASSERT_TRUE(playUntil([&] { return tileOf(9) && tileOf(9)->getIsPlayed(); }, 10.0f));
    EXPECT_FLOAT_EQ(data->getBlockMoveSpeed(), speedOf(90));

    SongChapterModel* first = SongManager::getInstance()->getSong()->getChapter(0);
    for (int laps : {0, 1, 3}) {
        board->setCurPlayTimes(laps);
        board->updateMoveSpeed(nullptr);
        EXPECT_FLOAT_EQ(data->getBlockMoveSpeed(), speedOf(120, laps)) << laps;
        board->updateMoveSpeed(first);
        EXPECT_FLOAT_EQ(data->getBlockMoveSpeed(), speedOf(120, laps)) << laps;
    }
}

TEST_F(BlocksLayerTest, APreviewBoardTakesAnyTileNeverFailsAndGoesOnAfterTheSong) {
    installSingleSong({chapter(120, "c1[K],d1[K],e1[K],f1[J]")});
    SongManager* songs = SongManager::getInstance();
    songs->loadSong(1);
    songs->setIsNotesPreloaded(true);
    stagekit::Scene* scene = stagekit::Scene::create();
    board = BlocksLayer::create(static_cast<int>(kWidth), static_cast<int>(kHeight), 4, 4);
    board->setGameMode(GAME_MODE_PREVIEW);
    board->setGameChangeCallback(
        [this](BlocksLayer*, EGAME_MODE mode) { modeChanges.push_back(mode); });
    scene->addChild(board);
    stage.run(scene);
    EXPECT_EQ(board->getBlockRows().front()->getBlockType(), BLOCK_NOTE); // no start row
    EXPECT_FLOAT_EQ(board->getBlockRows().front()->getPositionY(), kCellHeight);
    board->startGame(0.0f);
    // Any tile, in any order.
    tapTile(tileOf(2));
    EXPECT_TRUE(tileOf(2)->getIsPlayed());
    stage.advance(20.0f);
    EXPECT_FALSE(board->getIsGameOver());
    EXPECT_TRUE(board->getIsStarted());
    EXPECT_GT(board->getRowCounter(), 40); // the song came round again and again
    EXPECT_EQ(board->getBlockRows().size(), 6u);
    EXPECT_TRUE(modeChanges.empty());
    EXPECT_EQ(errorSounds(), 0);
}

TEST_F(BlocksLayerTest, KeysPlayTheLowestRowAndAKeyOnAnEmptyColumnIsAnError) {
    playBoard({chapter(60, "c1[K],d1[J],e1[K]")});
    board->pressKeyOnCol(tileOf(0)->getColIndex());
    EXPECT_TRUE(board->getIsStarted());
    board->releaseKeyOnCol(tileOf(0)->getColIndex());

    BlockNode* hold = tileOf(2);
    ASSERT_TRUE(hold->getIsLongTile());
    board->pressKeyOnCol(tileOf(1)->getColIndex());
    EXPECT_TRUE(tileOf(1)->getIsPlayed());
    board->releaseKeyOnCol(tileOf(1)->getColIndex());
    board->pressKeyOnCol(hold->getColIndex());
    EXPECT_TRUE(hold->getIsTouched());
    stage.advance(0.2f);
    board->releaseKeyOnCol(hold->getColIndex());
    EXPECT_FALSE(hold->getIsCompleted());
    EXPECT_EQ(scored, 2); // released early: the long tile earned its touch only

    int empty = 0;
    while (row(3)->hasBlockCol(empty))
        ++empty;
    board->pressKeyOnCol(-1); // not a column: nothing
    EXPECT_FALSE(board->getIsGameOver());
    board->pressKeyOnCol(empty);
    EXPECT_TRUE(board->getIsGameOver());
    EXPECT_FALSE(row(3)->pressKeyOnCol(empty));
    EXPECT_FALSE(row(1)->pressKeyOnCol(tileOf(1)->getColIndex())); // played already
}

} // namespace
