#pragma once

#include "stagekit/base/Vector.h"
#include "stagekit/ui/ScrollView.h"
#include "stagekit/ui/TableViewCell.h"
#include "stagekit/ui/TableViewDataSource.h"
#include "stagekit/ui/TableViewDelegate.h"

#include <sys/types.h>
#include <vector>

namespace stagekit {

// A scroll view of cells in one line (vertical unless the direction is HORIZONTAL) that asks
// its data source only for the cells inside the view. Cells that scroll out go to a reuse
// queue (`dequeueCell`), from which the data source refills cells for newly visible indexes.
//
// The number of cells and their sizes are read by reloadData (and the insert and remove
// calls); until then the table keeps showing the old count.
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

    void setDataSource(TableViewDataSource* dataSource) { _dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return _tableDelegate; }

    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }
    void setDirection(Direction direction) override;

    // Recycles every shown cell, reads the count and sizes again and asks for the visible
    // cells. With TOP_DOWN the distance scrolled from the top is kept.
    void reloadData();
    // A cell from the reuse queue (handed to the autorelease pool), or null.
    TableViewCell* dequeueCell();
    // The shown cell for `idx`, or null when it is not in view.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    // Asks the data source again for the cell at `idx`, recycling the old one; nothing
    // happens for an index out of view.
    void updateCellAtIndex(ssize_t idx);
    // The data source already counts the new cell at `idx`; later cells move one on.
    void insertCellAtIndex(ssize_t idx);
    // The data source no longer counts the cell that was at `idx`; later cells move back.
    void removeCellAtIndex(ssize_t idx);

    ssize_t getNumberOfCells() const { return _cellCount; }
    // The shown cells in ascending index order.
    const Vector<TableViewCell*>& getUsedCells() const { return _cellsUsed; }
    std::size_t getReuseQueueSize() const { return _cellsFreed.size(); }

    // Where the cell at `idx` sits in the container.
    Vec2 offsetFromIndex(ssize_t idx) const;
    // The index of the cell under a container point, or kInvalidIndex.
    ssize_t indexFromOffset(const Vec2& offset) const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    TableView() = default;

    void onScroll() override;
    bool isHorizontal() const { return _direction == Direction::HORIZONTAL; }
    // Reads the count and sizes, sizes the container and places the shown cells.
    void layout();
    void updateVisibleCells();
    // The indexes at least partly inside the view; false when there are none.
    bool visibleRange(ssize_t& first, ssize_t& last) const;
    void loadCell(ssize_t idx);
    void placeCell(ssize_t idx, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    void moveCellOutOfSight(TableViewCell* cell);
    void recycleAllCells();
    void clearTouchedCell();

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::TOP_DOWN;

    ssize_t _cellCount = 0;
    std::vector<float> _cellsPositions; // start of each cell from the first edge, then the end
    Vector<TableViewCell*> _cellsUsed;  // sorted by index
    Vector<TableViewCell*> _cellsFreed; // the reuse queue
    TableViewCell* _touchedCell = nullptr;
    bool _updatingCells = false;
};

} // namespace stagekit
