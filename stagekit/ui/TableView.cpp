#include "stagekit/ui/TableView.h"

#include "stagekit/base/Macros.h"
#include "stagekit/events/Touch.h"

#include <algorithm>
#include <new>

namespace stagekit {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container) {
    return autoreleaseIfInitialised(new (std::nothrow) TableView(), [&](TableView* table) {
        if (!table->initWithViewSize(viewSize, container))
            return false;
        table->setDataSource(dataSource);
        table->layout();
        return true;
    });
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container))
        return false;
    // Assigned directly because setDirection would also run layout.
    _direction = Direction::VERTICAL;
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    // The same object is kept under both types: the base class reports scrolling and zooming to
    // it, this class reports cell events.
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == _fillOrder)
        return;
    _fillOrder = order;
    // Shown cells were placed for the old order and have to be loaded again; with none shown, new
    // positions are enough.
    if (!_cellsUsed.empty())
        reloadData();
    else
        layout();
}

void TableView::setDirection(Direction direction) {
    if (direction == _direction)
        return;
    ScrollView::setDirection(direction);
    if (!_cellsUsed.empty())
        reloadData();
    else
        layout();
}

// Layout ----------------------------------------------------------------------------------

void TableView::layout() {
    const bool horizontal = isHorizontal();
    _cellCount =
        _dataSource ? std::max<ssize_t>(_dataSource->numberOfCellsInTableView(this), 0) : 0;
    // One entry more than there are cells: entry i is where cell i starts and the last is the
    // total length. Sizes 50, 80 and 30 give 0, 50, 130, 160.
    _cellsPositions.resize(static_cast<std::size_t>(_cellCount) + 1);
    float position = 0.0f;
    _cellsPositions[0] = 0.0f;
    for (ssize_t i = 0; i < _cellCount; ++i) {
        Size size = _dataSource->tableCellSizeForIndex(this, i);
        position += horizontal ? size.width : size.height;
        _cellsPositions[static_cast<std::size_t>(i) + 1] = position;
    }

    // The container fills at least the view, so a short list starts at the first edge.
    Size content = horizontal ? Size(std::max(position, _viewSize.width), _viewSize.height)
                              : Size(_viewSize.width, std::max(position, _viewSize.height));
    // Read before setContentSize replaces it, as the offset correction below needs the old height.
    const float oldHeight = _container->getContentSize().height * _container->getScaleY();
    _container->setContentSize(content);
    // In a 200-point view at scale 1, a list at its top has offset -300 when 500 high. Growing to
    // 600 makes that -400, which is again the top.
    Vec2 offset = getContentOffset();
    if (!horizontal && _fillOrder == VerticalFillOrder::TOP_DOWN) {
        // The first cell sits at the container's top: keep the distance scrolled from there.
        offset.y -= content.height * _container->getScaleY() - oldHeight;
    }
    // Set directly, without onScroll, because the shown cells are not in their new places yet.
    // Loading cells is left to the callers.
    _container->setPosition(clampOffset(offset));

    // Cells past the new end go; the others move to their (possibly new) places.
    while (!_cellsUsed.empty() && _cellsUsed.back()->getIdx() >= _cellCount)
        moveCellOutOfSight(_cellsUsed.back());
    for (TableViewCell* cell : _cellsUsed)
        placeCell(cell->getIdx(), cell);
}

Vec2 TableView::offsetFromIndex(ssize_t idx) const {
    if (idx < 0 || idx >= _cellCount)
        return Vec2();
    const float start = _cellsPositions[static_cast<std::size_t>(idx)];
    if (isHorizontal())
        return Vec2(start, 0.0f);
    // Positions count down from the top but nodes are placed by their bottom edge, so the cell's
    // end is subtracted. With positions 0, 50, 130, 160 in a 200-high container, cell 1 sits at
    // 200 - 130 = 70 and reaches up to 150.
    if (_fillOrder == VerticalFillOrder::TOP_DOWN)
        return Vec2(0.0f, _container->getContentSize().height -
                              _cellsPositions[static_cast<std::size_t>(idx) + 1]);
    return Vec2(0.0f, start);
}

ssize_t TableView::indexFromOffset(const Vec2& offset) const {
    if (_cellCount == 0)
        return TableViewCell::kInvalidIndex;
    float along = offset.x;
    if (!isHorizontal())
        along = _fillOrder == VerticalFillOrder::TOP_DOWN
                    ? _container->getContentSize().height - offset.y
                    : offset.y;
    if (along < 0.0f || along >= _cellsPositions.back())
        return TableViewCell::kInvalidIndex;
    auto it = std::upper_bound(_cellsPositions.begin(), _cellsPositions.end(), along);
    return std::clamp<ssize_t>(static_cast<ssize_t>(it - _cellsPositions.begin()) - 1, 0,
                               _cellCount - 1);
}

void TableView::placeCell(ssize_t idx, TableViewCell* cell) {
    cell->setIgnoreAnchorPointForPosition(false);
    cell->setAnchorPoint(Vec2(0.0f, 0.0f));
    cell->setPosition(offsetFromIndex(idx));
    // The index has to be set before addCellIfNecessary, which sorts by it.
    cell->setIdx(idx);
}

// Cells -----------------------------------------------------------------------------------

void TableView::reloadData() {
    // Recycling comes first because updateVisibleCells loads only missing cells; those still shown
    // would keep their old content.
    recycleAllCells();
    layout();
    onScroll();
}

void TableView::recycleAllCells() {
    while (!_cellsUsed.empty())
        moveCellOutOfSight(_cellsUsed.back());
}

TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty())
        return nullptr;
    TableViewCell* cell = _cellsFreed.front();
    // The retain keeps the cell alive while it leaves the list, and autorelease then hands it to
    // the caller without ownership. The result is null when no cell is waiting, so the data source
    // has to make one.
    cell->retain();
    _cellsFreed.erase(0);
    cell->autorelease();
    return cell;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    if (idx < 0)
        return nullptr;
    const auto& cells = _cellsUsed.data();
    auto it = std::lower_bound(cells.begin(), cells.end(), idx,
                               [](TableViewCell* cell, ssize_t i) { return cell->getIdx() < i; });
    return it != cells.end() && (*it)->getIdx() == idx ? *it : nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx) {
    ssize_t first, last;
    // visibleRange may return false without setting first and last, so it has to be tested before
    // they are read. A cell out of view needs no update, since it is loaded afresh when it scrolls
    // in.
    if (!visibleRange(first, last) || idx < first || idx > last)
        return;
    loadCell(idx);
}

void TableView::loadCell(ssize_t idx) {
    if (!_dataSource || idx < 0 || idx >= _cellCount)
        return;
    // Recycled before the data source is asked, so dequeueCell can offer this very cell again.
    if (TableViewCell* old = cellAtIndex(idx))
        moveCellOutOfSight(old);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell)
        return;
    placeCell(idx, cell);
    addCellIfNecessary(cell);
}

void TableView::addCellIfNecessary(TableViewCell* cell) {
    // Holds the cell while it is taken out of both lists and perhaps its old parent, any of which
    // may own the last reference.
    cell->retain();
    // A data source may hand back a cell that is shown at another index.
    _cellsUsed.eraseObject(cell);
    _cellsFreed.eraseObject(cell);
    if (cell->getParent() != _container) {
        if (cell->getParent())
            cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    const auto& cells = _cellsUsed.data();
    // Finds the first shown cell whose index is not below the new one; inserting there keeps the
    // list ascending.
    auto it = std::lower_bound(cells.begin(), cells.end(), cell->getIdx(),
                               [](TableViewCell* c, ssize_t i) { return c->getIdx() < i; });
    _cellsUsed.insert(static_cast<std::size_t>(it - cells.begin()), cell);
    cell->release();
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    // The delegate hears first, while the cell still has its state; reset comes later.
    if (_tableDelegate)
        _tableDelegate->tableCellWillRecycle(this, cell);
    if (cell == _touchedCell)
        clearTouchedCell();
    // Added to one list before leaving the other, so a list holds the cell throughout.
    _cellsFreed.pushBack(cell);
    _cellsUsed.eraseObject(cell);
    cell->reset();
    if (cell->getParent() == _container)
        _container->removeChild(cell, true);
}

void TableView::insertCellAtIndex(ssize_t idx) {
    if (!_dataSource || idx < 0)
        return;
    // The data source must already contain the new item: idx is checked against its new count, not
    // against _cellCount.
    const ssize_t count = _dataSource->numberOfCellsInTableView(this);
    if (idx >= count)
        return;
    // Inserting at 4 with 3, 4, 5 shown renumbers them 3, 5, 6. The order holds, and
    // updateVisibleCells fills the gap at 4 if it is in view.
    for (TableViewCell* cell : _cellsUsed)
        if (cell->getIdx() >= idx)
            cell->setIdx(cell->getIdx() + 1);
    layout();
    updateVisibleCells();
}

void TableView::removeCellAtIndex(ssize_t idx) {
    if (!_dataSource || idx < 0 || idx >= _cellCount)
        return;
    // Removed before the renumbering: with 3, 4, 5 shown, cell 5 becomes 4 and would otherwise
    // share that index.
    if (TableViewCell* cell = cellAtIndex(idx))
        moveCellOutOfSight(cell);
    for (TableViewCell* cell : _cellsUsed)
        if (cell->getIdx() > idx)
            cell->setIdx(cell->getIdx() - 1);
    // Reads the count and sizes again, so the data source must have dropped the item before this
    // call.
    layout();
    updateVisibleCells();
}

void TableView::onScroll() {
    // Cells are brought up to date first, so a delegate told of the scroll finds the cells for the
    // new offset.
    updateVisibleCells();
    ScrollView::onScroll();
}

void TableView::updateVisibleCells() {
    // A data source that scrolls the table while filling a cell must not recurse into this.
    if (_updatingCells || !_container)
        return;
    _updatingCells = true;
    ssize_t first = 0, last = -1;
    if (!_dataSource || !visibleRange(first, last)) {
        recycleAllCells();
        _updatingCells = false;
        return;
    }
    // Cells leaving the view are recycled before new ones are loaded, so the data source can reuse
    // them in the same pass.
    while (!_cellsUsed.empty() && _cellsUsed.front()->getIdx() < first)
        moveCellOutOfSight(_cellsUsed.front());
    while (!_cellsUsed.empty() && _cellsUsed.back()->getIdx() > last)
        moveCellOutOfSight(_cellsUsed.back());
    for (ssize_t idx = first; idx <= last; ++idx)
        if (!cellAtIndex(idx))
            loadCell(idx);
    _updatingCells = false;
}

bool TableView::visibleRange(ssize_t& first, ssize_t& last) const {
    if (_cellCount == 0 || !_container)
        return false;
    // The part of the container inside the view, measured from the first cell's edge.
    const Vec2 offset = getContentOffset();
    float low, high;
    if (isHorizontal()) {
        const float scale = _container->getScaleX();
        // Dividing by the scale turns view lengths into container lengths, the unit of
        // _cellsPositions.
        low = -offset.x / scale;
        high = low + _viewSize.width / scale;
    } else {
        const float scale = _container->getScaleY();
        const float bottom = -offset.y / scale;
        const float top = bottom + _viewSize.height / scale;
        if (_fillOrder == VerticalFillOrder::TOP_DOWN) {
            const float height = _container->getContentSize().height;
            // Top-down positions grow downwards, so the view's top edge becomes the low end. At
            // offset -300 with a 500-high container and a 200-high view, bottom is 300 and top
            // 500, giving the range 0 to 200.
            low = height - top;
            high = height - bottom;
        } else {
            low = bottom;
            high = top;
        }
    }
    // A cell is visible when some of its length lies strictly inside the range.
    first =
        std::max<ssize_t>(std::upper_bound(_cellsPositions.begin(), _cellsPositions.end(), low) -
                              _cellsPositions.begin() - 1,
                          0);
    // With 50-point cells and the range 0 to 200, lower_bound stops at the boundary 200 itself,
    // giving cells 0 to 3; cell 4, which only touches the edge, is left out.
    last =
        std::min<ssize_t>(std::lower_bound(_cellsPositions.begin(), _cellsPositions.end(), high) -
                              _cellsPositions.begin() - 1,
                          _cellCount - 1);
    // False when the view shows only space beyond the cells, as last then falls below first.
    return first <= last;
}

// Touches ---------------------------------------------------------------------------------

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event))
        return false;
    ssize_t idx = indexFromOffset(_container->convertTouchToNodeSpace(touch));
    if (TableViewCell* cell = cellAtIndex(idx)) {
        _touchedCell = cell;
        if (_tableDelegate)
            _tableDelegate->tableCellHighlight(this, cell);
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    // The base class runs first because it decides whether the touch has moved; once it has, the
    // cell loses its highlight and cannot be tapped.
    ScrollView::onTouchMoved(touch, event);
    if (_touchedCell && isTouchMoved())
        clearTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    if (touch == _touch && _touchedCell) {
        TableViewCell* cell = _touchedCell;
        // Cleared before the callbacks, so a delegate that reloads the table from one does not
        // cause a second unhighlight.
        _touchedCell = nullptr;
        // Worked out before the base call below, which resets the moved flag. Lifting the finger
        // outside the view is no tap.
        const bool tapped = !isTouchMoved() && getViewRect().containsPoint(touch->getLocation());
        if (_tableDelegate) {
            _tableDelegate->tableCellUnhighlight(this, cell);
            if (tapped)
                _tableDelegate->tableCellTouched(this, cell);
        }
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    if (touch == _touch)
        clearTouchedCell();
    ScrollView::onTouchCancelled(touch, event);
}

void TableView::clearTouchedCell() {
    TableViewCell* cell = _touchedCell;
    // Forgotten before the delegate is called, so a nested call finds nothing left to clear.
    _touchedCell = nullptr;
    if (cell && _tableDelegate)
        _tableDelegate->tableCellUnhighlight(this, cell);
}

} // namespace stagekit
