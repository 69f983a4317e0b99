#pragma once

#include "stagekit/base/Geometry.h"
#include "stagekit/nodes/Node.h"

class BlockNode;
class BlockRow;
class BlocksLayer;
class GameScene;

// A player that does not miss, for the attract mode and for tests: every frame it looks at the
// board and plays it with touches through the view, as a finger would. It puts a finger down on
// the next tile once the tile is in the lowest band (the start tile, or a tile showing the start
// label, as soon as it can be tapped), holds a long tile until it is complete and lifts the
// finger after. It never calls the board; it only reads where the rows and tiles are.
//
// It can be told to miss one row, so that the failing paths can be played too.
class AutoPlayer : public stagekit::Node {
public:
    enum class Miss {
        NONE,
        NO_TOUCH,   // lets the row go by untouched
        WRONG_CELL, // taps an empty cell of the row instead
    };

    // Null for a null board. The player keeps the board alive while it lives.
    static AutoPlayer* create(BlocksLayer* board);
    // Puts a player beside the board of `game` once the board is there (it is built when the
    // scene goes on stage), missing the row `missRow` the way `miss` says (none when
    // negative). Nothing for a null game.
    static void attachTo(GameScene* game, int missRow = -1, Miss miss = Miss::NO_TOUCH);
    ~AutoPlayer() override;

    bool init() override;
    void update(float dt) override;
    // Lifts every finger that is down.
    void onExit() override;

    // One look at the board and what the fingers do about it (the per-frame update).
    void step();
    // The row with that index is missed once, the way `miss` says; a tile showing the start
    // label is still tapped, so a revived run goes on.
    void setMissAtRow(int rowIndex, Miss miss);
    // Fingers put down so far.
    int getTouchCount() const { return _touchCount; }
    // Fingers down now.
    int getFingersDown() const;

    // What a player reads of `board`, for the bot and for tests that tap with real touches:
    // the row played next (the lowest note or start row not yet played; null for none),
    // whether a start tile can be tapped yet (in sight, its notes loaded), and where a finger
    // presses a tile, in design points: low on it, where a long tile takes the press, and
    // above the board's bottom.
    static BlockRow* nextRow(BlocksLayer* board);
    static bool canTapStart(BlocksLayer* board, BlockNode* tile);
    static stagekit::Vec2 pressPoint(BlocksLayer* board, BlockNode* tile);

private:
    static constexpr int kFingers = 4;
    static constexpr int kRemembered = 8;

    struct Finger {
        bool down = false;
        bool hold = false;         // on a long tile being held
        BlockNode* tile = nullptr; // retained while down; null for a tap on an empty cell
        stagekit::Vec2 point;      // design coordinates
    };
    // A tile already tapped, so that it is not tapped again: its row, its column, and whether
    // it showed the start label then.
    struct Tapped {
        int row = -1;
        int col = -1;
        bool start = false;
    };

    explicit AutoPlayer(BlocksLayer* board);
    bool isInLowestBand(BlockRow* row) const;
    bool wasTapped(int row, int col, bool start) const;
    void remember(int row, int col, bool start);
    void tapTile(BlockNode* tile);
    void tapEmptyCell(BlockRow* row);
    // Puts a finger down at a design point; -1 when every finger is busy.
    int fingerDown(const stagekit::Vec2& point, BlockNode* tile);
    void fingerUp(int index);

    BlocksLayer* _board; // retained
    Finger _fingers[kFingers];
    Tapped _tapped[kRemembered];
    int _nextTapped = 0;
    int _missRow = -1;
    Miss _miss = Miss::NONE;
    int _touchCount = 0;
};
