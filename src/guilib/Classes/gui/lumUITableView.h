#pragma once

#include "stagekit/nodes/Node.h"
#include "stagekit/ui/TableView.h"

#include <functional>

// A scrolling list whose owner fills cells through one callback instead of being the table's
// data source. Whenever the table needs the cell for an index, the callback runs with
// getCurrentCell() (a recycled cell, or null) and m_currentIndex set; it updates the recycled
// cell for that index, or calls addCell() and builds the new cell's content. Cells scrolled
// out are reused for other indexes, so the callback must reset everything a row shows.
//
// The node's content size is the visible size and its anchor point the middle; cells are laid
// out from the top down and the list opens at its top.
class lumUITableView : public stagekit::Node,
                       public stagekit::TableViewDataSource,
                       public stagekit::TableViewDelegate {
public:
    using CellProcessCallback = std::function<void(lumUITableView* table)>;

    // A vertical list unless `vertical` is false, of cells all `cellSize`.
    static lumUITableView* create(const stagekit::Size& tableSize, const stagekit::Size& cellSize,
                                  bool vertical);
    ~lumUITableView() override;

    // The number of cells; written by the owner, read by the table at reloadData().
    unsigned int m_cellCount = 0;
    // The index of the cell being filled, during a callback.
    unsigned int m_currentIndex = 0;

    void setCellProcessCallback(const CellProcessCallback& callback) { _callback = callback; }
    const CellProcessCallback& getCellProcessCallback() const { return _callback; }

    // Asks for every visible cell again, reading m_cellCount.
    void reloadData();
    // Runs the callback once for every shown cell, in index order, on the cells as they are:
    // nothing is recycled or created. Owners update texts and states in place with it.
    void refreshTable();
    // A new empty cell of the cell size for the current index; it becomes the current cell.
    // Autoreleased; the table takes it when the callback returns.
    stagekit::TableViewCell* addCell();
    // The cell being filled, or null (a new one is wanted); null outside a callback.
    stagekit::TableViewCell* getCurrentCell() const { return _currentCell; }
    stagekit::TableView* getTableView() const { return _tableView; }
    const stagekit::Size& getCellSize() const { return _cellSize; }

    // The table's data source and delegate.
    stagekit::Size cellSizeForTable(stagekit::TableView* table) override;
    stagekit::TableViewCell* tableCellAtIndex(stagekit::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(stagekit::TableView* table) override;
    void tableCellTouched(stagekit::TableView* table, stagekit::TableViewCell* cell) override;

protected:
    lumUITableView() = default;
    // The table is made only with its sizes; the node's own init stays callable.
    using stagekit::Node::init;
    bool init(const stagekit::Size& tableSize, const stagekit::Size& cellSize, bool vertical);

private:
    // Runs the callback for `cell` (null for a new one) at `idx`; returns the current cell.
    stagekit::TableViewCell* processCell(stagekit::TableViewCell* cell, unsigned int idx);

    stagekit::Size _cellSize;
    stagekit::Size _tableSize;
    CellProcessCallback _callback;
    stagekit::TableViewCell* _currentCell = nullptr; // set during a callback only
    stagekit::TableView* _tableView = nullptr;       // a child
};
