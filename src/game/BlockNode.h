#pragma once

#include "stagekit/base/BlockPool.h"
#include "stagekit/nodes/Sprite.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "game/BlockSpot.h"

class SongNoteModel;

namespace stagekit {
class Event;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class Texture2D;
class Touch;
} // namespace stagekit

// The kinds of tile; rows share them. Values 1, 2 and 5 are not used.
enum BLOCK_TYPE : int32_t {
    BLOCK_NOTE = 0,  // made from the chart: short (one cell) or long (several cells)
    BLOCK_START = 3, // the tile that starts a new board
    BLOCK_ERROR = 4, // the red tile where the player tapped an empty cell
};

// One tile of the board. It draws itself from the current theme's frames, plays its notes when
// touched, runs the hold of a long tile, and reports its touch to the board through three
// callbacks. Tiles are made by the board and placed by their row.
class BlockNode : public stagekit::Sprite {
public:
    using Callback = std::function<void(BlockNode*)>;
    using CheckCallback = std::function<bool(BlockNode*)>;

    // A tile of one cell (the start and error tiles).
    static BlockNode* create(BLOCK_TYPE type);
    // A tile for a chart note: as many cells as the note's tile length rounded up (one for
    // every kind but BLOCK_NOTE). The notes are not owned; the chart outlives the run.
    // A tile's lists take their memory from the engine's free lists: rows come all through a
    // run.
    using NoteList = std::vector<SongNoteModel*, stagekit::PoolAllocator<SongNoteModel*>>;
    using SpriteList = std::vector<stagekit::Sprite*, stagekit::PoolAllocator<stagekit::Sprite*>>;

    static BlockNode* create(SongNoteModel* main, const std::vector<SongNoteModel*>& second,
                             BLOCK_TYPE type);
    ~BlockNode() override;
    // Makes ahead what a long tile reads when it is made (its digits picture, the theme's frame
    // names), so that the first one of a run, which comes mid-run, loads and allocates nothing.
    // The caller keeps the texture as long as tiles come.
    static stagekit::Texture2D* prepareForRun();

    bool init() override;
    // A tile keeps its theme's colours: tinting it does nothing.
    void setColor(const stagekit::Color3B& color) override;

    virtual SongNoteModel* getMainNote() const { return _mainNote; }
    virtual void setMainNote(SongNoteModel* note) { _mainNote = note; }
    virtual const NoteList& getSecondNotes() const { return _secondNotes; }
    virtual void setSecondNotes(const std::vector<SongNoteModel*>& notes) {
        _secondNotes.assign(notes.begin(), notes.end());
    }
    virtual bool getIsLongTile() const { return _isLongTile; }
    virtual void setIsLongTile(bool value) { _isLongTile = value; }
    virtual int getRowIndex() const { return _rowIndex; }
    virtual void setRowIndex(int value) { _rowIndex = value; }
    virtual int getColIndex() const { return _colIndex; }
    virtual void setColIndex(int value) { _colIndex = value; }
    virtual int getColNum() const { return _colNum; }
    virtual void setColNum(int value) { _colNum = value; }
    virtual bool getIsPlayed() const { return _isPlayed; }
    virtual void setIsPlayed(bool value) { _isPlayed = value; }
    virtual bool getIsStartBlock() const { return _isStartBlock; }
    virtual void setIsStartBlock(bool value) { _isStartBlock = value; }
    virtual bool getIsLastBlock() const { return _isLastBlock; }
    virtual void setIsLastBlock(bool value) { _isLastBlock = value; }
    virtual int getScore() const { return _score; }
    virtual void setScore(int value) { _score = value; }
    virtual int getBlockIndex() const { return _blockIndex; }
    virtual void setBlockIndex(int value) { _blockIndex = value; }
    virtual BLOCK_TYPE getBlockType() const { return _blockType; }
    virtual void setBlockType(BLOCK_TYPE value) { _blockType = value; }
    virtual BlockNode* getAssociateBlock() const { return _associateBlock; }
    virtual void setAssociateBlock(BlockNode* value) { _associateBlock = value; }
    virtual bool getIsHalfBlock() const { return _isHalfBlock; }
    virtual void setIsHalfBlock(bool value) { _isHalfBlock = value; }
    virtual int getTilesCount() const { return _tilesCount; }
    virtual void setTilesCount(int value) { _tilesCount = value; }

    // Whether a long tile has been held to its top.
    bool getIsCompleted() const { return _completed; }
    // Whether a touch has been taken and has not ended yet.
    bool getIsTouched() const { return _touched; }
    bool hasListener() const { return _touchListener != nullptr; }

    // Called with the tile after each accepted touch.
    void setTouchStartCallback(const Callback& callback) { _touchStartCallback = callback; }
    // Called once: when the touch ends, is cancelled, slides out, or a long tile completes.
    void setTouchEndCallback(const Callback& callback) { _touchEndCallback = callback; }
    // Asked before a touch is accepted.
    void setTouchCheckCallback(const CheckCallback& callback) { _touchCheckCallback = callback; }

    // The tile's own touch listener (one by one, swallowing, scene-graph priority); adding it
    // twice keeps one.
    void addListener();
    void removeListener();

    // Accepts a touch at `point` in tile coordinates (from the listener or a keyboard key).
    // Always true: a refused touch is still consumed.
    bool TouchBeginImp(const stagekit::Vec2& point);
    // Ends the touch; null arguments for a keyboard key released.
    void TouchEnded(stagekit::Touch* touch, stagekit::Event* event);

    // Shows the start label on this tile, so that tapping it resumes the run.
    void enableStartMode();
    // Reloads every frame and colour from the current theme.
    void changeTheme();
    // Plays the next accompaniment note, counting empty ones.
    void onPlaySecondNote(float dt);

    // Children, for what the player sees.
    stagekit::Sprite* getMainSprite() const { return _mainSprite; }
    stagekit::Sprite* getPressedSprite() const { return _pressedSprite; }
    stagekit::Label* getStartLabel() const { return _startLabel; }
    stagekit::Sprite* getLoadingSprite() const { return _loadingSprite; }
    stagekit::Label* getScoreLabel() const { return _scoreLabel; }
    stagekit::Sprite* getPressTopSprite() const { return _pressTopSprite; }
    stagekit::LayerColor* getPressLayer() const { return _pressLayer; }
    BlockSpot* getBlockSpot() const { return _blockSpot; }
    const SpriteList& getSegments() const { return _segments; }
    const SpriteList& getLightSpots() const { return _lightSpots; }

protected:
    BlockNode(SongNoteModel* main, const std::vector<SongNoteModel*>& second, BLOCK_TYPE type,
              int tilesCount);

private:
    void initView();
    void initShortView();
    void initLongView();
    void initStartView();
    void initErrorView();
    // The main sprite from `frame`, stretched over one cell and centred.
    void addMainSprite(const std::string& frame);
    void onPreload();

    bool TouchBegin(stagekit::Touch* touch, stagekit::Event* event);
    void TouchMoved(stagekit::Touch* touch, stagekit::Event* event);
    void TouchCancelled(stagekit::Touch* touch, stagekit::Event* event);
    bool isInHitArea(const stagekit::Vec2& point) const;
    void pressLongTile(float y);
    void updateLongNote(float dt);
    void completeLongTile();
    void stopLongNote();
    void reportEnd();

    SongNoteModel* _mainNote = nullptr;
    NoteList _secondNotes;
    bool _isLongTile = false;
    int _rowIndex = 0;
    int _colIndex = 0;
    int _colNum = 0;
    bool _isPlayed = false;
    bool _isStartBlock = false;
    bool _isLastBlock = false;
    int _score = 0;
    int _blockIndex = 0;
    BLOCK_TYPE _blockType = BLOCK_NOTE;
    BlockNode* _associateBlock = nullptr;
    bool _isHalfBlock = false;
    int _tilesCount = 1;

    float _unitWidth = 0.0f;
    float _unitHeight = 0.0f;
    bool _touched = false;
    bool _endReported = false;
    unsigned _nextSecondNote = 0;
    bool _observingPreload = false;
    stagekit::EventListenerTouchOneByOne* _touchListener = nullptr; // retained
    Callback _touchStartCallback;
    Callback _touchEndCallback;
    CheckCallback _touchCheckCallback;

    stagekit::Sprite* _mainSprite = nullptr;
    stagekit::Sprite* _pressedSprite = nullptr;
    float _mainScaleX = 1.0f;
    float _mainScaleY = 1.0f;
    stagekit::Label* _startLabel = nullptr;
    stagekit::Sprite* _loadingSprite = nullptr;

    // Long tiles.
    SpriteList _segments;   // bottom to top
    SpriteList _lightSpots; // one per sounding accompaniment note after the first
    int _spotCount = 0;
    int _nextSpotIndex = 0;
    bool _completed = false;
    stagekit::Label* _scoreLabel = nullptr;
    BlockSpot* _blockSpot = nullptr;
    stagekit::Sprite* _pressTopSprite = nullptr;
    float _pressTopHeight = 0.0f; // the visible part of the press-top picture
    stagekit::LayerColor* _pressLayer = nullptr;
};
