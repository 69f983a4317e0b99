/*
 * Runs the scrolling board: it turns chart steps from SongManager into rows stacked upwards, moves
 * them down, and judges taps, misses, pause and revive. addBlocks keeps the board filled through
 * addNextBlock, which places a row at _nextRowY, the height where the next one starts; code that
 * moves the rows moves it too. Outside preview, onBlockTouchCheck admits note tiles just from the
 * row after _curPlayedBlockRowIndex, and onBlockTouchStarted advances that index and hands
 * listening to the next row. updateOne is scheduled while _isStarted holds; a miss or a wrong tap
 * stops it, and scheduleGameOver reports one second later.
 */
#include "game/BlocksLayer.h"

#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/SongRecordModel.h"
#include "song/SongChapterModel.h"
#include "song/SongManager.h"
#include "song/SongModel.h"
#include "song/SongNoteModel.h"
#include "song/SongPeriodModel.h"

#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/base/Random.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

using namespace stagekit;

namespace {

const char* const kSeparator = "img/game_seperator.png";
// Schedule keys: the key that starts a callback is the one that cancels it, so pause, game over
// and revive can each stop just what they mean to.
const char* const kUpdateKey = "update_one";
const char* const kGameOverKey = "game_over";
// The blink of a row that scrolled away untapped, which a revive stops.
constexpr int kMissBlinkTag = 0x6d697373;

// Rows kept beyond those that fill the height.
constexpr size_t kRowsAhead = 2;
constexpr size_t kRowsCapacity = 100;
constexpr size_t kSecondNotesCapacity = 32;
// A chart step longer than this many cells is cut down, as its tile is.
constexpr float kMaxCells = 1000.0f;

// Cells of a chart step: its tile length rounded up, never negative.
float stepCells(const SongNoteModel* note) {
    float length = note->getTileLength();
    // Written as a negated test so that NaN also counts as no length. Above zero, 0.5 gives 1 cell
    // and 2.3 gives 3.
    if (!(length > 0.0f))
        return 0.0f;
    return std::ceil(std::min(length, kMaxCells));
}

bool allEmpty(const std::vector<SongNoteModel*>& notes) {
    return std::all_of(notes.begin(), notes.end(),
                       [](const SongNoteModel* note) { return note->getIsEmpty(); });
}

} // namespace

// At least one column and one row keep the cell size divisions valid, and a BlockRow has cells for
// no more than kColumns tiles.
BlocksLayer* BlocksLayer::create(int width, int height, int columns, int rows) {
    if (width <= 0 || height <= 0 || columns < 1 || columns > BlockRow::kColumns || rows < 1)
        return nullptr;
    return autoreleaseIfInitialised(new (std::nothrow) BlocksLayer(width, height, columns, rows),
                                    [](BlocksLayer* board) { return board->init(); });
}

BlocksLayer::BlocksLayer(int width, int height, int columns, int rows)
    : _width(static_cast<float>(width)), _height(static_cast<float>(height)), _columns(columns),
      _rowsCount(rows), _unitWidth(_width / static_cast<float>(columns)),
      _unitHeight(_height / static_cast<float>(rows)), _rows(kRowsCapacity),
      _nextRowY(_unitHeight) {
    // Tiles and their spots read the cell size from GameData when they are built, so it must be
    // set before the first row is made. A 640 by 960 board of 4 columns and 4 rows gives cells of
    // 160 by 240.
    GameData* data = GameData::getInstance();
    data->setBlockUnitWidth(_unitWidth);
    data->setBlockUnitHeight(_unitHeight);
    // Room for the accompaniment of a busy step, so that the first one mid-run allocates nothing.
    _secondNotes.reserve(kSecondNotesCapacity);
}

BlocksLayer::~BlocksLayer() {
    if (_touchListener) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    // The scheduled lambdas hold a bare pointer to this board, so none may stay behind it.
    unscheduleAllCallbacks();
    _rows.clear();
    stagekit::safeRelease(_longTileDigits);
}

bool BlocksLayer::init() {
    if (!Layer::init())
        return false;
    // Retained here and released in the destructor, because prepareForRun leaves it to its caller
    // to keep the texture while tiles are made.
    _longTileDigits = BlockNode::prepareForRun();
    stagekit::safeRetain(_longTileDigits);
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    // Tiles are drawn above the board, so their own listeners are asked first: the board hears
    // only the taps that no tile took, and never takes them itself.
    _touchListener->onTouchBegan = [this](Touch* touch, Event*) {
        if (_isGameOver || _gameMode == GAME_MODE_PREVIEW)
            return false;
        Vec2 point = convertTouchToNodeSpace(touch);
        if (point.x >= 0.0f && point.x <= _width && point.y >= 0.0f && point.y <= _height)
            touchOnError(point);
        return false;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    return true;
}

void BlocksLayer::onEnter() {
    // The rows are built on the first entry rather than in init, because initView depends on the
    // game mode set by then. Entering again must not build them twice.
    Layer::onEnter();
    if (!_viewBuilt)
        initView();
}

void BlocksLayer::initView() {
    _viewBuilt = true;
    setContentSize(Size(_width, _height));
    if (_gameMode != GAME_MODE_PREVIEW)
        addFirstBlock();
    addBlocks();
    for (int i = 1; i < _rowsCount; ++i) {
        Sprite* separator = Sprite::create(kSeparator);
        if (!separator)
            continue;
        separator->setAnchorPoint(Vec2(0.5f, 0.0f));
        separator->setColor(Color3B::kWhite);
        separator->setPosition(static_cast<float>(i) * _unitWidth, 0.0f);
        float pictureHeight = separator->getContentSize().height;
        if (pictureHeight > 0.0f)
            separator->setScaleY(_height / pictureHeight);
        addChild(separator, 1);
    }
    // A preview has no start row, and making that row is what sets the speed in the other modes.
    // This comes after addBlocks, which may have loaded another song.
    if (_gameMode == GAME_MODE_PREVIEW)
        updateMoveSpeed(nullptr);
}

void BlocksLayer::addFirstBlock() {
    BlockRow* row = BlockRow::create(BLOCK_START);
    row->setBlockRowIndex(_rowCounter);
    row->setContentSize(Size(_width, _unitHeight));
    // _nextRowY still has its value from the constructor on a fresh board, so the start row sits
    // one cell above the bottom edge.
    row->setPositionY(_nextRowY);
    addChild(row);

    BlockNode* tile = BlockNode::create(BLOCK_START);
    // Wider than int: the engine's largest draw plus one would overflow.
    int64_t draw = static_cast<int64_t>(randomInt()) + 1;
    int col = static_cast<int>(draw % _columns);
    tile->setColIndex(col);
    tile->setTouchStartCallback([this](BlockNode* sender) { onBlockTouchStarted(sender); });
    tile->setTouchCheckCallback([this](BlockNode* sender) { return onBlockTouchCheck(sender); });
    row->addBlock(tile);
    _rows.pushBack(row);
    _nextRowY += _unitHeight;
    // Marked so that the first note tile avoids the start tile's column where it can.
    markColumn(col);
    updateMoveSpeed(nullptr);
    ++_rowCounter;
}

void BlocksLayer::addBlocks() {
    const size_t wanted = static_cast<size_t>(_rowsCount) + kRowsAhead;
    // A chart of rests only makes no rows: in endless mode it would restart for ever, and a
    // preview song without rows would be reloaded for ever. Two laps, or three reloads, without
    // a new row end this fill.
    size_t made = _rows.size();
    int lapsAtLastRow = _curPlayTimes;
    int reloads = 0;
    while (_rows.size() < wanted) {
        bool stepped = addNextBlock();
        if (_rows.size() != made) {
            made = _rows.size();
            lapsAtLastRow = _curPlayTimes;
            reloads = 0;
        }
        // In a song run a failed step means the chart has ended: the rows left play out, and
        // updateOne changes to endless mode once the board is empty.
        if (_gameMode != GAME_MODE_PREVIEW) {
            if (!stepped || _curPlayTimes - lapsAtLastRow >= 2)
                break;
            continue;
        }
        if (stepped)
            continue;
        if (++reloads > 2)
            break;
        // At the end of a previewed chart the recommended song is loaded, or the current one
        // rewound when there is none, and the loop goes on filling from it.
        SongManager* songs = SongManager::getInstance();
        SongRecordModel* next =
            SongRecordManager::getInstance()->getRecommandSong(songs->getSong() != nullptr);
        if (next)
            songs->loadSong(next->getID());
        else
            songs->reset();
    }
}

bool BlocksLayer::addNextBlock() {
    SongManager* songs = SongManager::getInstance();
    // Kept between steps, so that a rest under accompaniment makes no allocation.
    std::vector<SongNoteModel*>& second = _secondNotes;
    SongNoteModel pair;
    SongNoteModel* main = songs->nextTile(second, pair);
    if (!main || main->getLength() <= 0.0f)
        return false;

    const SongNoteModel::NameList& names = main->getNoteNames();
    static const std::string kNoName;
    // This also clears the column marks of the previous row, so it must run before the markColumn
    // calls below, and it runs for rests too.
    int col = getNextBlockIndex(names.empty() ? kNoName : names.front(), true);
    float cells = stepCells(main);

    // An empty main note with sounding accompaniment still gets a tile, since the player's touch
    // is what plays those notes.
    if (main->getIsEmpty() && allEmpty(second)) {
        _nextRowY += _unitHeight * cells; // a rest: a gap on the board
        if (songs->getIsSongFinished() && _gameMode == GAME_MODE_ENDLESS) {
            songs->reset();
            ++_curPlayTimes;
        }
        return true;
    }

    // A row is at least one cell high, or it could never be played.
    const float height = _unitHeight * std::max(cells, 1.0f);
    BlockRow* row = BlockRow::create(BLOCK_NOTE);
    row->setBlockRowIndex(_rowCounter);
    row->setPositionY(_nextRowY);
    row->setTouchErrorCall([this](BlockRow* sender) { onBlockTouchError(sender); });
    row->setContentSize(Size(_unitWidth, height));
    addChild(row);

    BlockNode* tile = BlockNode::create(main, second, BLOCK_NOTE);
    // Read before the endless reset below, which rewinds the chart; afterwards the last tile of a
    // lap could no longer be told.
    tile->setIsLastBlock(songs->getIsSongFinished());
    // Two short notes in one step become a half pair in the same row. The reader fills pair, which
    // lives on this stack frame, so the partner needs a copy that outlasts the call.
    if (main->getTileLength() < 1.0f && pair.getNoteBeats() >= 1 && pair.getTileLength() > 0.0f &&
        pair.getTileLength() < 1.0f) {
        // The copy is no note of the chart: the partner tile keeps it alive.
        SongNoteModel* copy = SongNoteModel::create(pair);
        BlockNode* partner = BlockNode::create(copy, std::vector<SongNoteModel*>(), BLOCK_NOTE);
        partner->setUserObject(copy);
        partner->setAssociateBlock(tile);
        partner->setIsHalfBlock(true);
        // The partner goes two columns on, wrapping round: with four columns, 1 pairs with 3 and 3
        // with 1. getNextBlockIndex was asked for a paired column, so it looked for one where both
        // are free.
        partner->setColIndex((col + 2) % _columns);
        addBlockCallbacks(partner);
        markColumn(partner->getColIndex());
        row->addBlock(partner);
    }
    tile->setColIndex(col);
    addBlockCallbacks(tile);
    tile->setIsHalfBlock(main->getTileLength() < 1.0f);
    row->addBlock(tile);
    markColumn(col);

    if (songs->getIsSongFinished() && _gameMode == GAME_MODE_ENDLESS) {
        songs->reset();
        ++_curPlayTimes;
    }
    // Listening normally passes from a touched row to the next. Preview skips that hand-over, and
    // the first endless row has no earlier row to be touched, so these listen at once. The empty
    // test must come before pushBack.
    if (_gameMode == GAME_MODE_PREVIEW || (_gameMode == GAME_MODE_ENDLESS && _rows.empty()))
        row->addBlocksListener();
    _rows.pushBack(row);
    // Rests take no number, so rows that follow each other always differ by one, which
    // onBlockTouchCheck relies on.
    ++_rowCounter;
    _nextRowY += height;
    return true;
}

// Starts at the column the note name maps to, or a random one without a name, and walks right
// until it finds a column the previous row left free, with its partner free too if paired. With
// four columns and column 1 used, a start at 1 gives 2, because 1 and 3 are both ruled out. If
// nothing fits, the start column is taken as it is.
int BlocksLayer::getNextBlockIndex(const std::string& noteName, bool paired) {
    int key =
        noteName.empty() ? randomInt() : SongManager::getInstance()->getNoteIndex(noteName) + 1;
    int start = key % _columns;
    int chosen = start;
    for (int i = start; i < start + _columns; ++i) {
        int candidate = i % _columns;
        if (_usedColumns[candidate] || (paired && _usedColumns[(i + 2) % _columns]))
            continue;
        chosen = candidate;
        break;
    }
    std::fill(std::begin(_usedColumns), std::end(_usedColumns), false);
    return chosen;
}

void BlocksLayer::markColumn(int col) {
    if (col >= 0 && col < BlockRow::kColumns)
        _usedColumns[col] = true;
}

void BlocksLayer::addBlockCallbacks(BlockNode* tile) {
    tile->setTouchStartCallback([this](BlockNode* sender) { onBlockTouchStarted(sender); });
    tile->setTouchEndCallback([this](BlockNode* sender) { onBlockTouchEnded(sender); });
    tile->setTouchCheckCallback([this](BlockNode* sender) { return onBlockTouchCheck(sender); });
}

void BlocksLayer::updateMoveSpeed(SongChapterModel* chapter) {
    // Without a chapter the song's first one sets the tempo; with no song or no chapters the speed
    // stays as it was.
    if (!chapter) {
        SongModel* song = SongManager::getInstance()->getSong();
        if (!song || song->getChapterLength() <= 0)
            return;
        chapter = song->getChapter(0);
        if (!chapter)
            return;
    }
    _speedChapter = chapter;
    // At 120 BPM and _curPlayTimes 0 the board moves its own height each second; at _curPlayTimes
    // 2 the factor is 1.4.
    float laps = 1.0f + 0.2f * static_cast<float>(_curPlayTimes);
    GameData::getInstance()->setBlockMoveSpeed(static_cast<float>(chapter->getBPM()) * _height *
                                               laps / 120.0f);
}

void BlocksLayer::updateOne(float dt) {
    if (_isGameOver)
        return;
    GameData* data = GameData::getInstance();
    // The distance is taken before the endless speed-up, which therefore counts from the next
    // step. The gain is per call, not per second: cells 200 high add 0.06 each time.
    const float d = data->getBlockMoveSpeed() * dt;
    if (_gameMode == GAME_MODE_ENDLESS)
        data->setBlockMoveSpeed(static_cast<float>(static_cast<double>(data->getBlockMoveSpeed()) +
                                                   static_cast<double>(_unitHeight) * 0.0003));

    // This is the same test that removes a row below, so a held key's row is forgotten before the
    // row goes and a later key release cannot reach it.
    for (BlockRow*& row : _pressedRows)
        if (row && row->getPositionY() - d <= -row->getContentSize().height)
            row = nullptr;

    bool removed = false;
    float overshoot = 0.0f;
    // Walked from the top row down, so that erasing one does not shift those still to be visited.
    for (size_t i = _rows.size(); i-- > 0;) {
        BlockRow* row = _rows[i];
        const float y = row->getPositionY() - d;
        // A miss is judged once the row's bottom is a full cell below the board, however tall the
        // row is. It must come before the removal test, which a one-cell row meets at the same
        // moment: the missed row has to stay for a revive.
        if (_gameMode != GAME_MODE_PREVIEW && row->getBlockType() == BLOCK_NOTE &&
            !row->getIsPlayed() && y <= -_unitHeight) {
            Action* blink =
                Sequence::create(DelayTime::create(0.3f), Blink::create(1.0f, 4), nullptr);
            blink->setTag(kMissBlinkTag);
            row->runAction(blink);
            _isGameOver = true;
            SongManager::getInstance()->playErrorEffect();
            row->setPositionY(y);
            // If several rows are missed in one step, the lowest is visited last, so its distance,
            // the largest, is the one kept.
            overshoot = std::fabs(y);
            continue;
        }
        if (y > -row->getContentSize().height) {
            row->setPositionY(y);
            continue;
        }
        removeChild(row, true);
        _rows.erase(i);
        removed = true;
    }
    // Moved before the refill, so that new rows join the top of those already shifted.
    _nextRowY -= d;
    if (removed)
        addBlocks();
    _curMoveDistance += d;

    if (_gameMode == GAME_MODE_PREVIEW || !_isGameOver) {
        // An empty board in song mode means the whole chart was played, so the run carries on as
        // an endless one.
        if (_rows.empty() && _gameMode == GAME_MODE_SONG) {
            ++_curPlayTimes;
            setGameMode(GAME_MODE_ENDLESS);
        }
        return;
    }

    // A row went by unplayed: the board slides back so that it rests at the bottom.
    unschedule(kUpdateKey);
    _isStarted = false;
    // A row missed at -250 slides up by 250 to rest at 0. The slide ends before the game-over
    // report, and _nextRowY takes the whole shift at once to keep later rows in line.
    for (BlockRow* row : _rows)
        row->runAction(MoveBy::create(0.5f, Vec2(0.0f, overshoot)));
    _nextRowY += overshoot;
    scheduleGameOver();
}

void BlocksLayer::scheduleGameOver() {
    scheduleOnce([this](float) { onGameOver(); }, 1.0f, kGameOverKey);
}

void BlocksLayer::onGameOver() {
    _isGameOver = true;
    _isStarted = false;
    if (_gameOverCallback)
        _gameOverCallback(this);
}

// Rows are added bottom to top, so the first unplayed one is the lowest. The start row is passed
// over, and null means every note row on the board is played.
BlockRow* BlocksLayer::getNextRowToPlay() const {
    for (BlockRow* row : _rows)
        if (row->getBlockType() == BLOCK_NOTE && !row->getIsPlayed())
            return row;
    return nullptr;
}

void BlocksLayer::touchOnError(const Vec2& point) {
    if (!_isStarted || _rows.empty())
        return;
    BlockRow* row = getNextRowToPlay();
    if (!row)
        return;
    const float bottom = row->getPositionY();
    if (point.y < bottom || point.y > bottom + row->getContentSize().height)
        return; // a tap above or below the next row's band is no error
    _isGameOver = true;
    unschedule(kUpdateKey);
    _isStarted = false;
    SongManager::getInstance()->playErrorEffect();
    BlockNode* error = BlockNode::create(BLOCK_ERROR);
    int col = static_cast<int>(point.x / _unitWidth);
    // A tap on the very right edge, x equal to the width, would give one column too many: 640 /
    // 160 is 4, held to 3.
    error->setColIndex(std::clamp(col, 0, _columns - 1));
    row->addBlock(error);
    error->runAction(Sequence::create(Blink::create(1.0f, 4), RemoveSelf::create(), nullptr));
    scheduleGameOver();
}

void BlocksLayer::onBlockTouchError(BlockRow*) {
    scheduleGameOver();
}

bool BlocksLayer::onBlockTouchCheck(BlockNode* tile) {
    if (_gameMode == GAME_MODE_PREVIEW)
        return true;
    // Start tiles are checked first because _isStarted is still false when one is tapped.
    if (tile->getIsStartBlock())
        return !_isGameOver;
    return _isStarted && !_isGameOver && !_isPaused &&
           tile->getRowIndex() == _curPlayedBlockRowIndex + 1;
}

void BlocksLayer::onBlockTouchStarted(BlockNode* tile) {
    if (tile->getIsStartBlock()) {
        if (!_isStarted) {
            _isStarted = true;
            _isPaused = false;
            schedule([this](float dt) { updateOne(dt); }, kUpdateKey);
        }
        if (_gameStartCallback)
            _gameStartCallback(this);
    } else if (_gameMode != GAME_MODE_ENDLESS) {
        SongNoteModel* note = tile->getMainNote();
        SongPeriodModel* period = note ? note->getPeriodModel() : nullptr;
        SongChapterModel* chapter = period ? period->getChapterModel() : nullptr;
        // The chart reader runs rows ahead, so its cursor says nothing about which chapter the
        // player has reached: the first tapped tile of another chapter sets its tempo.
        if (chapter && chapter != _speedChapter)
            updateMoveSpeed(chapter);
    }

    // While the other half of a pair is unplayed, this is still the same row; listening again is
    // harmless because a tile keeps one listener.
    if (_gameMode != GAME_MODE_PREVIEW)
        if (BlockRow* next = getNextRowToPlay())
            next->addBlocksListener();

    if (tile->getBlockType() == BLOCK_START) {
        _curPlayedBlockRowIndex = tile->getRowIndex();
    } else {
        // A half pair moves the index on only when both halves are played; sooner, the check would
        // refuse the second half.
        auto* row = dynamic_cast<BlockRow*>(tile->getParent());
        if (!tile->getIsHalfBlock() || (row && row->getIsPlayed()))
            _curPlayedBlockRowIndex = tile->getRowIndex();
        ++_curPlayedBlockCount;
        // Short tiles score on touch; a long tile's score is added when its touch ends, in
        // onBlockTouchEnded.
        if (!tile->getIsLongTile()) {
            _total += tile->getScore();
            if (_scoredCallback)
                _scoredCallback(this, _total);
        }
    }
    if (_gameProgressCallback)
        _gameProgressCallback(this);
}

void BlocksLayer::onBlockTouchEnded(BlockNode* tile) {
    if (!tile->getIsLongTile())
        return;
    _total += tile->getScore();
    if (_scoredCallback)
        _scoredCallback(this, _total);
}

// Starts the scroll as a start tile does, but without the start callback. The guard keeps a
// running game from being started twice.
void BlocksLayer::startGame(float) {
    if (_isStarted)
        return;
    _isStarted = true;
    _isPaused = false;
    schedule([this](float dt) { updateOne(dt); }, kUpdateKey);
}

void BlocksLayer::shiftRows(float dy) {
    for (BlockRow* row : _rows)
        row->setPositionY(row->getPositionY() + dy);
    _nextRowY += dy;
}

void BlocksLayer::pauseGame() {
    if (!_isStarted || _isPaused)
        return;
    unschedule(kUpdateKey);
    _isStarted = false;
    _isPaused = true;
    // The next row gets the start label and is brought within reach. With cells 240 high, a row at
    // -50 moves up to 0 and one at 600 down to 240; between 0 and 240 nothing moves.
    BlockRow* row = getNextRowToPlay();
    if (!row)
        return;
    row->enableStartMode();
    const float y = row->getPositionY();
    if (y < 0.0f)
        shiftRows(-y);
    else if (y > _unitHeight)
        shiftRows(_unitHeight - y);
}

void BlocksLayer::reliveGame() {
    if (!_isGameOver)
        return;
    // A revive before the game-over step has run must not be undone by it.
    unschedule(kGameOverKey);
    _isGameOver = false;
    _isPaused = false;
    // A blink still running would hide the row the player must tap now, and hidden rows take
    // no touches.
    for (BlockRow* row : _rows) {
        row->stopActionByTag(kMissBlinkTag);
        row->setVisible(true);
    }
    // The scroll stays stopped here: tapping the labelled tile schedules updateOne again.
    if (BlockRow* row = getNextRowToPlay())
        row->enableStartMode();
}

void BlocksLayer::setGameMode(EGAME_MODE mode) {
    _gameMode = mode;
    if (mode == GAME_MODE_PREVIEW)
        return;
    // The next rows start four screens up, leaving time for the endless tip.
    _nextRowY = 4.0f * _height;
    // The chart must be rewound before addBlocks, since a finished one gives no further steps.
    if (mode == GAME_MODE_ENDLESS)
        SongManager::getInstance()->reset();
    addBlocks();
    if (_gameChangeCallback)
        _gameChangeCallback(this, mode);
}

void BlocksLayer::changeTheme() {
    for (size_t i = _rows.size(); i-- > 0;)
        _rows[i]->changeTheme();
}

void BlocksLayer::pressKeyOnCol(int col) {
    if (col < 0 || col >= _columns)
        return;
    // Unlike getNextRowToPlay this search includes the start row, so a key can start the run too.
    BlockRow* row = nullptr;
    for (BlockRow* candidate : _rows) {
        BLOCK_TYPE type = candidate->getBlockType();
        if ((type == BLOCK_NOTE || type == BLOCK_START) && !candidate->getIsPlayed()) {
            row = candidate;
            break;
        }
    }
    if (!row)
        return;
    if (!row->hasBlockCol(col)) {
        // A key without a tile counts as a tap at the middle of its column, on the bottom edge of
        // the row, which lies inside the band touchOnError accepts.
        touchOnError(Vec2((static_cast<float>(col) + 0.5f) * _unitWidth, row->getPositionY()));
        return;
    }
    // The row is remembered because by the time the key is released the next row to play may be
    // another one.
    if (row->pressKeyOnCol(col))
        _pressedRows[col] = row;
}

void BlocksLayer::releaseKeyOnCol(int col) {
    if (col < 0 || col >= BlockRow::kColumns || !_pressedRows[col])
        return;
    _pressedRows[col]->releaseKeyOnCol(col);
    _pressedRows[col] = nullptr;
}
