#pragma once

#include "game/BlockNode.h"

#include "stagekit/nodes/Node.h"

#include <functional>

// One horizontal band of the board: the tiles made from one step of the chart (one tile, or the
// two of a half pair), and any red error tile shown in it. Its position is its bottom edge.
class BlockRow : public stagekit::Node {
public:
    static constexpr int kColumns = 4;
    using ErrorCall = std::function<void(BlockRow*)>;

    static BlockRow* create(BLOCK_TYPE type);
    ~BlockRow() override;

    void onEnter() override;
    void onExit() override;

    virtual bool getIsRelease() const { return _isRelease; }
    virtual void setIsRelease(bool value) { _isRelease = value; }
    virtual float getBlocksCount() const { return _blocksCount; }
    virtual void setBlocksCount(float value) { _blocksCount = value; }
    virtual BLOCK_TYPE getBlockType() const { return _blockType; }
    virtual void setBlockType(BLOCK_TYPE value) { _blockType = value; }
    virtual const ErrorCall& getTouchErrorCall() const { return _touchErrorCall; }
    virtual void setTouchErrorCall(const ErrorCall& call) { _touchErrorCall = call; }
    virtual int getBlockRowIndex() const { return _blockRowIndex; }
    virtual void setBlockRowIndex(int value) { _blockRowIndex = value; }

    // Places a tile in its column, filling the row's cell. An error tile is drawn but not kept
    // in the cells, so it counts neither for getIsPlayed nor for keys.
    void addBlock(BlockNode* tile);
    // Lets each unplayed tile take touches; done when the row becomes the next to play.
    void addBlocksListener();
    // True when every tile is played, and for a row without tiles.
    bool getIsPlayed() const;
    // The start label on the first unplayed tile from column 0 up.
    void enableStartMode();
    void changeTheme();
    bool hasBlockCol(int col) const;
    // The tile in a column, or null.
    BlockNode* getBlockAtCol(int col) const;
    // Touches the unplayed tile in `col` at its bottom centre; false when there is none.
    bool pressKeyOnCol(int col);
    // Ends the touch of the played tile in `col`.
    void releaseKeyOnCol(int col);

protected:
    explicit BlockRow(BLOCK_TYPE type) : _blockType(type) {}

private:
    bool _isRelease = false;
    float _blocksCount = 0.0f;
    BLOCK_TYPE _blockType;
    ErrorCall _touchErrorCall;
    int _blockRowIndex = 0;
    BlockNode* _cells[kColumns] = {}; // children of the row
};
