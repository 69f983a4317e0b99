#include "guilib/Classes/gui/lumUITableView.h"

#include "stagekit/base/Macros.h"

#include <new>

lumUITableView* lumUITableView::create(const stagekit::Size& tableSize,
                                       const stagekit::Size& cellSize, bool vertical) {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) lumUITableView(),
        [&](lumUITableView* view) { return view->init(tableSize, cellSize, vertical); });
}

lumUITableView::~lumUITableView() {
    // The table is a child and may outlive this node if someone else holds it.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

bool lumUITableView::init(const stagekit::Size& tableSize, const stagekit::Size& cellSize,
                          bool vertical) {
    if (!stagekit::Node::init())
        return false;
    _tableSize = tableSize;
    _cellSize = cellSize;
    _tableView = stagekit::TableView::create(this, tableSize);
    if (!_tableView)
        return false;
    _tableView->setDelegate(this);
    _tableView->setDirection(vertical ? stagekit::ScrollView::Direction::VERTICAL
                                      : stagekit::ScrollView::Direction::HORIZONTAL);
    _tableView->setVerticalFillOrder(stagekit::TableView::VerticalFillOrder::TOP_DOWN);
    // With no cells yet the container is the view's size, so this is the top; reloads keep
    // the distance scrolled from the top.
    _tableView->setContentOffset(_tableView->offsetShowingTop(), false);

    setContentSize(tableSize);
    _tableView->setPosition(stagekit::Vec2::kZero);
    addChild(_tableView);
    setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    return true;
}

void lumUITableView::reloadData() {
    _tableView->reloadData();
}

void lumUITableView::refreshTable() {
    if (!_callback)
        return;
    // A copy that retains the cells, should the callback change the table.
    const stagekit::Vector<stagekit::TableViewCell*> cells = _tableView->getUsedCells();
    for (stagekit::TableViewCell* cell : cells) {
        if (cell->getIdx() < 0)
            continue;
        processCell(cell, static_cast<unsigned int>(cell->getIdx()));
    }
}

stagekit::TableViewCell* lumUITableView::addCell() {
    stagekit::TableViewCell* cell = stagekit::TableViewCell::create();
    if (!cell)
        return nullptr;
    cell->setIdx(static_cast<ssize_t>(m_currentIndex));
    cell->setContentSize(_cellSize);
    _currentCell = cell;
    return cell;
}

stagekit::TableViewCell* lumUITableView::processCell(stagekit::TableViewCell* cell,
                                                     unsigned int idx) {
    _currentCell = cell;
    m_currentIndex = idx;
    // The callback may be replaced while it runs.
    const CellProcessCallback callback = _callback;
    callback(this);
    stagekit::TableViewCell* filled = _currentCell;
    _currentCell = nullptr;
    return filled;
}

stagekit::Size lumUITableView::cellSizeForTable(stagekit::TableView*) {
    return _cellSize;
}

stagekit::TableViewCell* lumUITableView::tableCellAtIndex(stagekit::TableView* table, ssize_t idx) {
    stagekit::TableViewCell* cell = table->dequeueCell();
    if (!_callback)
        return cell;
    if (cell)
        cell->setIdx(idx);
    return processCell(cell, static_cast<unsigned int>(idx));
}

ssize_t lumUITableView::numberOfCellsInTableView(stagekit::TableView*) {
    return static_cast<ssize_t>(m_cellCount);
}

void lumUITableView::tableCellTouched(stagekit::TableView*, stagekit::TableViewCell*) {
    // Rows take their own taps through their buttons.
}
