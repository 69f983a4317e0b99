#pragma once

#include "game/BlockRow.h"

#include "stagekit/base/Vector.h"
#include "stagekit/nodes/Layer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SongChapterModel;
class SongNoteModel;

namespace stagekit {
class EventListenerTouchOneByOne;
class Texture2D;
} // namespace stagekit

// What a board is playing. Value 1 is not used; a board must not be put into it.
enum EGAME_MODE : int32_t {
    GAME_MODE_SONG = 0,    // the chart once; an error ends the run
    GAME_MODE_ENDLESS = 2, // after the song: the chart again and again, ever faster
    GAME_MODE_PREVIEW = 3, // tiles only scroll: no start tile, no errors, songs follow each other
};

// The board: four columns on which rows of tiles, made step by step from the current song's
// chart, scroll down at the song's tempo. It decides where each tile goes, which tile may be
// played next, what is an error, how the score and the played rows grow, and when the song turns
// into the endless mode. Its owner listens through five callbacks.
class BlocksLayer : public stagekit::Layer {
public:
    using SenderCallback = std::function<void(BlocksLayer*)>;
    using ScoredCallback = std::function<void(BlocksLayer*, int)>;
    using ChangeCallback = std::function<void(BlocksLayer*, EGAME_MODE)>;

    // A board of `width` × `height` with `columns` × `rows` cells; null when it cannot be made.
    static BlocksLayer* create(int width, int height, int columns, int rows);
    ~BlocksLayer() override;

    bool init() override;
    void onEnter() override;

    virtual bool getIsStopMove() const { return _isStopMove; }
    virtual void setIsStopMove(bool value) { _isStopMove = value; }
    virtual float getCurMoveDistance() const { return _curMoveDistance; }
    virtual void setCurMoveDistance(float value) { _curMoveDistance = value; }
    virtual EGAME_MODE getGameMode() const { return _gameMode; }
    // Outside preview also moves the next rows four screens up, restarts the chart for the
    // endless mode, fills the board and reports the change.
    virtual void setGameMode(EGAME_MODE mode);
    virtual bool getIsGameOver() const { return _isGameOver; }
    virtual void setIsGameOver(bool value) { _isGameOver = value; }
    virtual bool getIsStarted() const { return _isStarted; }
    virtual void setIsStarted(bool value) { _isStarted = value; }
    virtual bool getIsPaused() const { return _isPaused; }
    virtual void setIsPaused(bool value) { _isPaused = value; }
    virtual int getCurPlayedBlockRowIndex() const { return _curPlayedBlockRowIndex; }
    virtual void setCurPlayedBlockRowIndex(int value) { _curPlayedBlockRowIndex = value; }
    virtual int getCurPlayedBlockCount() const { return _curPlayedBlockCount; }
    virtual void setCurPlayedBlockCount(int value) { _curPlayedBlockCount = value; }
    virtual float getCurPlayedBestSpeed() const { return _curPlayedBestSpeed; }
    virtual void setCurPlayedBestSpeed(float value) { _curPlayedBestSpeed = value; }
    virtual int getCurPlayTimes() const { return _curPlayTimes; }
    virtual void setCurPlayTimes(int value) { _curPlayTimes = value; }

    void setScoredCallback(const ScoredCallback& callback) { _scoredCallback = callback; }
    void setGameOverCallback(const SenderCallback& callback) { _gameOverCallback = callback; }
    void setGameStartCallback(const SenderCallback& callback) { _gameStartCallback = callback; }
    void setGameProgressCallback(const SenderCallback& callback) {
        _gameProgressCallback = callback;
    }
    void setGameChangeCallback(const ChangeCallback& callback) { _gameChangeCallback = callback; }

    // Starts scrolling (the preview board; a game starts from its start tile).
    void startGame(float dt);
    // Stops the run and brings the next row into the lowest band, with the start label on it.
    void pauseGame();
    // After a game over: the next row gets the start label and the run waits for it.
    void reliveGame();
    void changeTheme();
    // Keyboard play: a key stands for a column of the lowest row still to play.
    void pressKeyOnCol(int col);
    void releaseKeyOnCol(int col);
    // Speed from a chapter's tempo and the laps; null takes the song's first chapter.
    void updateMoveSpeed(SongChapterModel* chapter);

    // Tile callbacks the board installs.
    void onBlockTouchStarted(BlockNode* tile);
    void onBlockTouchEnded(BlockNode* tile);
    bool onBlockTouchCheck(BlockNode* tile);
    void onBlockTouchError(BlockRow* row);

    // What the player sees and has done.
    int getScore() const { return _total; }
    float getUnitWidth() const { return _unitWidth; }
    float getUnitHeight() const { return _unitHeight; }
    float getNextRowY() const { return _nextRowY; }
    int getRowCounter() const { return _rowCounter; }
    // The rows on the board, oldest (lowest) first.
    const stagekit::Vector<BlockRow*>& getBlockRows() const { return _rows; }
    // The lowest chart row not yet played, or null.
    BlockRow* getNextRowToPlay() const;

protected:
    BlocksLayer(int width, int height, int columns, int rows);

private:
    void initView();
    void addFirstBlock();
    void addBlocks();
    bool addNextBlock();
    int getNextBlockIndex(const std::string& noteName, bool paired);
    void markColumn(int col);
    void addBlockCallbacks(BlockNode* tile);
    void updateOne(float dt);
    void onGameOver();
    void touchOnError(const stagekit::Vec2& point);
    void shiftRows(float dy);
    void scheduleGameOver();

    bool _isStopMove = false;
    float _curMoveDistance = 0.0f;
    EGAME_MODE _gameMode = GAME_MODE_SONG;
    bool _isGameOver = false;
    bool _isStarted = false;
    bool _isPaused = false;
    int _curPlayedBlockRowIndex = 0;
    int _curPlayedBlockCount = 0;
    float _curPlayedBestSpeed = 0.0f;
    int _curPlayTimes = 0;
    // The chapter whose tempo the board scrolls at; compared, never read.
    SongChapterModel* _speedChapter = nullptr;

    float _width;
    float _height;
    int _columns;
    int _rowsCount;
    float _unitWidth;
    float _unitHeight;
    stagekit::Vector<BlockRow*> _rows;
    int _rowCounter = 0;
    bool _usedColumns[BlockRow::kColumns] = {};
    float _nextRowY;
    std::vector<SongNoteModel*> _secondNotes; // the accompaniment of the step being made
    int _total = 0;
    bool _viewBuilt = false;
    stagekit::EventListenerTouchOneByOne* _touchListener = nullptr; // retained
    stagekit::Texture2D* _longTileDigits = nullptr; // retained, so the scene's start keeps it

    ScoredCallback _scoredCallback;
    SenderCallback _gameOverCallback;
    SenderCallback _gameStartCallback;
    SenderCallback _gameProgressCallback;
    ChangeCallback _gameChangeCallback;

    BlockRow* _pressedRows[BlockRow::kColumns] = {}; // rows whose tile a key holds
};
