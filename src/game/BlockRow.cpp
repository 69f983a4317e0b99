/*
 * Places tiles in one row of the board and passes the board's calls down to them. addBlock files a
 * tile under its column in _cells, and the listener, theme, start label and key methods all work
 * from that array. A row needs its height and row index before its first tile, since addBlock
 * copies both onto the tile.
 */
#include "game/BlockRow.h"

#include "data/GameData.h"

#include <new>

using namespace stagekit;

BlockRow* BlockRow::create(BLOCK_TYPE type) {
    return autoreleaseIfInitialised(new (std::nothrow) BlockRow(type),
                                    [](BlockRow* row) { return row->init(); });
}

BlockRow::~BlockRow() {
    _blocksCount = 0.0f;
    for (BlockNode*& tile : _cells) {
        if (tile)
            removeChild(tile, true);
        tile = nullptr;
    }
}

void BlockRow::onEnter() {
    Node::onEnter();
}

void BlockRow::onExit() {
    Node::onExit();
}

void BlockRow::addBlock(BlockNode* tile) {
    if (!tile)
        return;
    const float unitWidth = GameData::getInstance()->getBlockUnitWidth();
    const Size cell(unitWidth, getContentSize().height);
    tile->setPositionX(static_cast<float>(tile->getColIndex()) * unitWidth);
    const Size& content = tile->getContentSize();
    tile->setScale(content.width > 0.0f ? cell.width / content.width : 1.0f,
                   content.height > 0.0f ? cell.height / content.height : 1.0f);
    tile->setAnchorPoint(Vec2(0.0f, 0.0f));
    tile->setContentSize(cell);
    tile->setRowIndex(_blockRowIndex);
    addChild(tile);
    if (tile->getBlockType() == BLOCK_ERROR)
        return;
    int col = tile->getColIndex();
    if (col >= 0 && col < kColumns) {
        _cells[col] = tile;
        _blocksCount += 1.0f;
    }
}

// The board may call this again for the same row, as when one half of a pair is still unplayed;
// addListener keeps a single listener.
void BlockRow::addBlocksListener() {
    for (BlockNode* tile : _cells)
        if (tile && !tile->getIsPlayed())
            tile->addListener();
}

bool BlockRow::getIsPlayed() const {
    for (BlockNode* tile : _cells)
        if (tile && !tile->getIsPlayed())
            return false;
    return true;
}

void BlockRow::enableStartMode() {
    for (BlockNode* tile : _cells) {
        if (tile && !tile->getIsPlayed()) {
            tile->enableStartMode();
            return;
        }
    }
}

void BlockRow::changeTheme() {
    for (BlockNode* tile : _cells)
        if (tile)
            tile->changeTheme();
}

bool BlockRow::hasBlockCol(int col) const {
    return getBlockAtCol(col) != nullptr;
}

BlockNode* BlockRow::getBlockAtCol(int col) const {
    return col >= 0 && col < kColumns ? _cells[col] : nullptr;
}

bool BlockRow::pressKeyOnCol(int col) {
    BlockNode* tile = getBlockAtCol(col);
    if (!tile || tile->getIsPlayed())
        return false;
    // The result is true even if the board's check refuses the touch, because TouchBeginImp
    // consumes it either way.
    tile->TouchBeginImp(Vec2(tile->getContentSize().width * 0.5f, 0.0f));
    return true;
}

void BlockRow::releaseKeyOnCol(int col) {
    BlockNode* tile = getBlockAtCol(col);
    // An unplayed tile is skipped, since a press that was refused has no touch to end.
    if (tile && tile->getIsPlayed())
        tile->TouchEnded(nullptr, nullptr);
}
