#pragma once

#include "stagekit/ui/ScrollViewDelegate.h"

namespace stagekit {

class TableView;
class TableViewCell;

// Hears about taps on a table's cells, and its scrolling.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // A touch went down and up on the cell without moving the table.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    // The cell leaves the view for the reuse queue.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

} // namespace stagekit
