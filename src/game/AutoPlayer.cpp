/*
 * Plays the board through touches sent to the GL view. attachTo() parks a starter node in the
 * scene, which waits until the board exists and then replaces itself with the player. On each
 * frame step() first lifts the fingers that are finished, then looks at the next unplayed row and
 * presses those of its tiles that are due. The finger slots and a short memory of tapped tiles
 * carry state from one frame to the next, so a tile is not pressed again on every frame.
 */
#include "game/AutoPlayer.h"

#include "game/BlockNode.h"
#include "game/BlockRow.h"
#include "game/BlocksLayer.h"
#include "game/GameScene.h"

#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"

#include <algorithm>
#include <cstdint>
#include <new>

using namespace stagekit;

namespace {

GLView* view() {
    return Director::getInstance()->getOpenGLView();
}

// One finger's phase through the running view, as a player's finger would reach the board.
void sendTouch(EventTouch::EventCode phase, int finger, const Vec2& designPoint) {
    // Without a view the touch is dropped, though the caller's finger bookkeeping goes on as
    // usual.
    if (GLView* glView = view())
        glView->touchAt(phase, finger, designPoint);
}

// Waits for the board of its scene, then puts the player beside it and leaves.
class AutoPlayerStarter : public Node {
public:
    static AutoPlayerStarter* create(GameScene* game, int missRow, AutoPlayer::Miss miss) {
        return autoreleaseIfInitialised(new (std::nothrow) AutoPlayerStarter(game, missRow, miss),
                                        [](AutoPlayerStarter* node) { return node->init(); });
    }

    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }

    void update(float) override {
        // create() gives null while the scene has no board yet, so the starter simply tries again
        // on the next frame.
        AutoPlayer* player = AutoPlayer::create(_game->getBoard());
        if (!player)
            return;
        if (_missRow >= 0)
            player->setMissAtRow(_missRow, _miss);
        _game->addChild(player);
        unscheduleUpdate();
        // Comes last: leaving the parent can free this node, so no member may be used afterwards.
        removeFromParent();
    }

private:
    AutoPlayerStarter(GameScene* game, int missRow, AutoPlayer::Miss miss)
        : _game(game), _missRow(missRow), _miss(miss) {}
    GameScene* _game; // the parent, which outlives its children
    int _missRow;
    AutoPlayer::Miss _miss;
};

} // namespace

void AutoPlayer::attachTo(GameScene* game, int missRow, Miss miss) {
    if (game)
        game->addChild(AutoPlayerStarter::create(game, missRow, miss));
}

AutoPlayer* AutoPlayer::create(BlocksLayer* board) {
    if (!board)
        return nullptr;
    return autoreleaseIfInitialised(new (std::nothrow) AutoPlayer(board),
                                    [](AutoPlayer* player) { return player->init(); });
}

AutoPlayer::AutoPlayer(BlocksLayer* board) : _board(board) {
    // Keeps the board valid for step() and for the fingers lifted in onExit(); the destructor
    // gives the reference back.
    _board->retain();
}

AutoPlayer::~AutoPlayer() {
    for (Finger& finger : _fingers)
        safeRelease(finger.tile);
    _board->release();
}

bool AutoPlayer::init() {
    if (!Node::init())
        return false;
    scheduleUpdate();
    return true;
}

void AutoPlayer::update(float) {
    step();
}

void AutoPlayer::onExit() {
    // Each touch that began gets its end while the node is still on stage, so no finger stays
    // pressed after the player leaves.
    for (int i = 0; i < kFingers; ++i)
        if (_fingers[i].down)
            fingerUp(i);
    Node::onExit();
}

void AutoPlayer::setMissAtRow(int rowIndex, Miss miss) {
    _missRow = rowIndex;
    _miss = miss;
}

int AutoPlayer::getFingersDown() const {
    return static_cast<int>(std::count_if(std::begin(_fingers), std::end(_fingers),
                                          [](const Finger& finger) { return finger.down; }));
}

void AutoPlayer::step() {
    // Lift the fingers whose work is done: a tap after one frame, a hold once the long tile is
    // complete (or was never taken).
    for (int i = 0; i < kFingers; ++i) {
        Finger& finger = _fingers[i];
        if (!finger.down)
            continue;
        // hold is tested first because a tap on an empty cell has no tile; its hold stays false,
        // so the null tile is never read. Lifting before pressing also frees these fingers for use
        // in the same step, and gives a plain tap one frame of contact.
        if (!finger.hold || finger.tile->getIsCompleted() || !finger.tile->getIsTouched())
            fingerUp(i);
    }

    BlockRow* row = nextRow(_board);
    if (!row)
        return;
    const int rowIndex = row->getBlockRowIndex();
    for (int col = 0; col < BlockRow::kColumns; ++col) {
        BlockNode* tile = row->getBlockAtCol(col);
        if (!tile || tile->getIsPlayed())
            continue;
        // The start flag is part of the memory key: a tile tapped as a plain note can be tapped
        // once more when it later shows the start label.
        const bool start = tile->getIsStartBlock();
        if (wasTapped(rowIndex, col, start))
            continue;
        // A tile with the start label is due as soon as it is in sight, a plain note only once its
        // row has come down to the lowest band.
        if (start ? !canTapStart(_board, tile) : !isInLowestBand(row))
            continue;
        if (!start && rowIndex == _missRow && _miss != Miss::NONE) {
            if (_miss == Miss::WRONG_CELL)
                tapEmptyCell(row);
            // The row's tiles count as seen, so they are left alone until a start label
            // shows on one of them.
            for (int other = 0; other < BlockRow::kColumns; ++other)
                if (row->hasBlockCol(other))
                    remember(rowIndex, other, false);
            // Cleared so that the miss happens once; the remembered columns keep the following
            // frames from playing the row after all.
            _miss = Miss::NONE;
            _missRow = -1;
            return;
        }
        remember(rowIndex, col, start);
        tapTile(tile);
    }
}

BlockRow* AutoPlayer::nextRow(BlocksLayer* board) {
    // The first match wins, so this relies on getBlockRows() listing the rows from the bottom up.
    for (BlockRow* row : board->getBlockRows()) {
        BLOCK_TYPE type = row->getBlockType();
        if ((type == BLOCK_NOTE || type == BLOCK_START) && !row->getIsPlayed())
            return row;
    }
    return nullptr;
}

bool AutoPlayer::isInLowestBand(BlockRow* row) const {
    float bottom = row->convertToWorldSpace(Vec2::kZero).y;
    float boardBottom = _board->convertToWorldSpace(Vec2::kZero).y;
    // With the board's bottom at 0 and cells 200 high, a row whose bottom is at 199 is due and one
    // at 200 is not. Rows already partly below the board count too.
    return bottom < boardBottom + _board->getUnitHeight();
}

bool AutoPlayer::canTapStart(BlocksLayer* board, BlockNode* tile) {
    // The start tile shows its spinner until the notes are ready.
    Sprite* loading = tile->getLoadingSprite();
    if (loading && loading->isVisible())
        return false;
    float bottom = tile->convertToWorldSpace(Vec2::kZero).y;
    float boardBottom = board->convertToWorldSpace(Vec2::kZero).y;
    // True when any part of the tile overlaps the board's height: its bottom is below the board's
    // top and its top is above the board's bottom.
    return bottom < boardBottom + board->getContentSize().height &&
           bottom + tile->getContentSize().height > boardBottom;
}

bool AutoPlayer::wasTapped(int row, int col, bool start) const {
    for (const Tapped& tapped : _tapped)
        if (tapped.row == row && tapped.col == col && tapped.start == start)
            return true;
    return false;
}

void AutoPlayer::remember(int row, int col, bool start) {
    // A ring of kRemembered entries: once it is full, the next tile overwrites the oldest one.
    _tapped[_nextTapped] = Tapped{row, col, start};
    _nextTapped = (_nextTapped + 1) % kRemembered;
}

Vec2 AutoPlayer::pressPoint(BlocksLayer* board, BlockNode* tile) {
    const Size& size = tile->getContentSize();
    // Half a cell up, even on a long tile: with 200-high cells, a 600-high tile is pressed at 100.
    float y = std::min(size.height, board->getUnitHeight()) * 0.5f;
    float boardBottom = board->convertToWorldSpace(Vec2::kZero).y;
    float tileBottom = tile->convertToWorldSpace(Vec2::kZero).y;
    // With 200-high cells and a 600-high tile sunk by 150, the usual 100 would lie below the
    // board, so y becomes 150 + 50 = 200, a quarter cell above the board's bottom. The tile's own
    // height caps the result.
    if (tileBottom + y < boardBottom) // the tile's bottom has sunk below the board
        y = std::min(size.height, boardBottom - tileBottom + board->getUnitHeight() * 0.25f);
    return tile->convertToWorldSpace(Vec2(size.width * 0.5f, y));
}

void AutoPlayer::tapTile(BlockNode* tile) {
    int index = fingerDown(pressPoint(_board, tile), tile);
    if (index < 0)
        return;
    Finger& finger = _fingers[index];
    // Read after the touch went out, so the flags show what the tile made of it. A long tile that
    // did not take the press is not held, and the finger lifts on the next step.
    finger.hold = tile->getBlockType() == BLOCK_NOTE && tile->getIsLongTile() &&
                  tile->getIsTouched() && !tile->getIsCompleted();
}

void AutoPlayer::tapEmptyCell(BlockRow* row) {
    for (int col = 0; col < BlockRow::kColumns; ++col) {
        if (row->hasBlockCol(col))
            continue;
        // The middle of the first empty column, in board coordinates: column 1 with cells 180 wide
        // gives x = 270. The height is capped at one cell so that a tall row is still pressed in
        // its lowest cell. A row with no empty column gets no touch.
        float unitWidth = _board->getUnitWidth();
        float unitHeight = std::min(row->getContentSize().height, _board->getUnitHeight());
        Vec2 point((static_cast<float>(col) + 0.5f) * unitWidth,
                   row->getPositionY() + unitHeight * 0.5f);
        fingerDown(_board->convertToWorldSpace(point), nullptr);
        return;
    }
}

int AutoPlayer::fingerDown(const Vec2& point, BlockNode* tile) {
    for (int i = 0; i < kFingers; ++i) {
        Finger& finger = _fingers[i];
        if (finger.down)
            continue;
        // The slot is filled in before the touch is sent, so whatever the touch sets off already
        // sees this finger as down.
        finger.down = true;
        finger.hold = false;
        finger.point = point;
        assignRetained(finger.tile, tile);
        ++_touchCount;
        // Touch ids are the slot number plus one, and fingerUp() must use the same id to end the
        // same touch.
        sendTouch(EventTouch::EventCode::BEGAN, i + 1, point);
        return i;
    }
    return -1;
}

void AutoPlayer::fingerUp(int index) {
    Finger& finger = _fingers[index];
    // Marked as up before the touch is sent, so a scene change set off by that touch cannot make
    // onExit() lift it a second time. The tile is released only afterwards and so outlives its own
    // touch end.
    finger.down = false;
    finger.hold = false;
    sendTouch(EventTouch::EventCode::ENDED, index + 1, finger.point);
    safeRelease(finger.tile);
}
