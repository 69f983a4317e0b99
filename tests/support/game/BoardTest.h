#pragma once

#include "tests/support/game/SongTest.h"

#include "game/AutoPlayer.h"
#include "game/BlocksLayer.h"

#include "stagekit/base/Geometry.h"

#include <string>
#include <vector>

// Base of the tile, row and board tests: a song test whose package has the theme list, whose
// frame cache holds every tile frame of the black and pink themes (each theme its own texture),
// and whose random engine is seeded. The board fills a 720 × 1280 design screen: cells of
// 180 × 320.
class BoardTest : public SongTest {
protected:
    static constexpr float kWidth = 720.0f;
    static constexpr float kHeight = 1280.0f;
    static constexpr float kCellWidth = 180.0f;
    static constexpr float kCellHeight = 320.0f;

    void SetUp() override;
    void TearDown() override;

    // Puts the frames of a theme ("black", "pink") into the frame cache.
    static void addThemeFrames(const std::string& theme);
    // The frame of that name in the cache.
    static stagekit::SpriteFrame* frame(const std::string& name);

    // One song of `chapters`, loaded, with the notes preloaded or not, and a board on a running
    // scene (song mode). The board's callbacks record into the fields below.
    BlocksLayer* playBoard(const std::vector<Chapter>& chapters, bool preloaded = true);
    // The same for a song already in the package.
    BlocksLayer* playBoardForSong(int songId, bool preloaded = true);
    // A bot on the running scene, playing `board`.
    AutoPlayer* addBot(BlocksLayer* board);

    // The row with that index, or null.
    BlockRow* row(int rowIndex) const;
    // The first tile of a row (from column 0 up), or null.
    BlockNode* tileOf(int rowIndex) const;
    // Taps the middle of a tile, through the view.
    void tapTile(BlockNode* tile);
    // A point of the board, in design coordinates.
    stagekit::Vec2 onBoard(float x, float y) const;
    // The note paths the note player was asked to play, in order, then forgets them.
    std::vector<std::string> takePlayedNotes();
    int errorSounds();
    // Steps frames until `done` or `seconds` of play have passed; true when `done`.
    template <typename Done> bool playUntil(Done done, float seconds) {
        int frames = static_cast<int>(seconds / stage.dt()) + 1;
        for (int i = 0; i < frames && !done(); ++i)
            stage.frame();
        return done();
    }

    BlocksLayer* board = nullptr;
    int scored = -1;
    int scoredCalls = 0;
    int gameOvers = 0;
    int gameStarts = 0;
    int progressCalls = 0;
    std::vector<EGAME_MODE> modeChanges;
    int frameOfGameOver = -1;
    int frames = 0;
};
