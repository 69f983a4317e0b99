#pragma once

#include "stagekit/base/Geometry.h"

#include <sys/types.h>

namespace stagekit {

class TableView;
class TableViewCell;

// Where a table view gets its cells. The table asks only for the cells it shows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of the cell at `idx`; by default every cell has cellSizeForTable's size.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return Size();
    }
    // A cell for `idx`: one from `table->dequeueCell()` refilled, or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

} // namespace stagekit
