/*
 * Checks that a table view scrolls, reuses cells and reports touches while holding cells for the
 * visible rows alone. Rows is both data source and delegate: the table asks it for a cell, it
 * answers from the reuse queue or makes a new one, and its vectors record requests, recycling and
 * touches for comparison. Cells lie in a container whose y axis points up, so in the default order
 * row 0 has the highest y and the offset is most negative at the top. The table takes up a new
 * rows.count through a reload, insert or remove call.
 */
#include "tests/support/Stage.h"

#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/ui/TableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

// Rows of 300x100; records what the table asks for and what the delegate hears.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return Size(300, 100); }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        asked.push_back(idx);
        // The queue comes first, so created grows only when no recycled cell is waiting. The index
        // is not set here; the table assigns it, and the delegate methods read it back.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->setContentSize(Size(300, 100));
            ++created;
        }
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        log.push_back("touch " + idx(cell));
    }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        log.push_back("on " + idx(cell));
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        log.push_back("off " + idx(cell));
    }
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override {
        // Relies on the cell still carrying its row's index when it is handed back.
        recycled.push_back(cell->getIdx());
    }

    static std::string idx(TableViewCell* cell) { return std::to_string(cell->getIdx()); }

    ssize_t count = 20;
    int created = 0;
    std::vector<ssize_t> asked;
    std::vector<ssize_t> recycled;
    std::vector<std::string> log;
};

// A 300x400 table at (100, 200): its top edge is at y 600, so row i (from the top) covers
// world y 500 - 100 i .. 600 - 100 i while the list is scrolled to the top.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        stage.run(scene);
        table = TableView::create(&rows, Size(300, 400));
        table->setDelegate(&rows);
        table->setPosition(100, 200);
        scene->addChild(table);
        table->reloadData();
        stage.frame();
    }
    // Keeps the table's own order, so comparing with an ascending list also checks that used cells
    // stay sorted by index.
    std::vector<ssize_t> shown() const {
        std::vector<ssize_t> out;
        for (TableViewCell* cell : table->getUsedCells())
            out.push_back(cell->getIdx());
        return out;
    }
    Stage stage;
    Scene* scene = nullptr;
    Rows rows;
    TableView* table = nullptr;
};

using Indexes = std::vector<ssize_t>;

} // namespace

TEST_F(TableViewTest, OnlyTheVisibleCellsAreCreatedStartingAtTheTop) {
    EXPECT_EQ(shown(), (Indexes{0, 1, 2, 3}));
    EXPECT_EQ(rows.created, 4);
    EXPECT_EQ(table->getContentSize(), Size(300, 2000));
    // 20 rows of 100 make 2000; showing the top of that in a view of 400 takes an offset of 400 -
    // 2000 = -1600. Row 0 then has its lower edge at 2000 - 100 = 1900.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -1600));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 1900));
    EXPECT_EQ(table->cellAtIndex(4), nullptr);
    EXPECT_EQ(table->cellAtIndex(0)->getParent(), table->getContainer());
}

TEST_F(TableViewTest, ScrollingRecyclesCellsAndReusesThem) {
    table->setContentOffset(Vec2(0, -1350)); // 250 down from the top: rows 2..6
    EXPECT_EQ(shown(), (Indexes{2, 3, 4, 5, 6}));
    EXPECT_EQ(rows.recycled, (Indexes{0, 1}));
    // Rows 2 and 3 stay in place; of 4, 5 and 6, two reuse the cells of rows 0 and 1. This works
    // only if old cells are recycled before new ones are requested.
    EXPECT_EQ(rows.created, 5); // two of the three new rows came from the queue
    EXPECT_EQ(table->getReuseQueueSize(), 0u);
    EXPECT_EQ(table->cellAtIndex(6)->getPosition(), Vec2(0, 1300));

    table->setContentOffset(Vec2(0, 0)); // the bottom: rows 16..19
    EXPECT_EQ(shown(), (Indexes{16, 17, 18, 19}));
    EXPECT_EQ(rows.created, 5);
    // Five cells go back and four are needed, so one is left waiting.
    EXPECT_EQ(table->getReuseQueueSize(), 1u);
}

TEST_F(TableViewTest, TheWheelBringsTheRowsBelowIntoViewAndTheirTapsToThem) {
    stage.scroll(Vec2(250, 400), Vec2(0, 250)); // as a drag of 250 up: rows 2..6
    EXPECT_EQ(shown(), (Indexes{2, 3, 4, 5, 6}));
    EXPECT_EQ(rows.recycled, (Indexes{0, 1}));
    stage.tap(Vec2(250, 475)); // where row 1 was: row 3 is there now
    EXPECT_EQ(rows.log, (std::vector<std::string>{"on 3", "off 3", "touch 3"}));
    // Far more than the 250 scrolled before, so the list has to stop at its top.
    stage.scroll(Vec2(250, 400), Vec2(0, -1000));
    EXPECT_EQ(shown(), (Indexes{0, 1, 2, 3}));
}

TEST_F(TableViewTest, CellsEdgeToEdgeWithTheViewAreNotShown) {
    table->setContentOffset(Vec2(0, -1500)); // exactly one row down: rows 1..4
    // The view covers content y 1500 to 1900. Row 0 begins at 1900 and row 5 ends at 1500, and a
    // shared edge does not count as visible.
    EXPECT_EQ(shown(), (Indexes{1, 2, 3, 4}));
}

TEST_F(TableViewTest, OffsetIsClampedWithoutBounce) {
    table->setBounceable(false);
    table->setContentOffset(Vec2(0, -5000));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -1600));
    table->setContentOffset(Vec2(0, 300));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
}

TEST_F(TableViewTest, ATapOnACellTouchesIt) {
    stage.tap(Vec2(250, 450)); // row 1
    EXPECT_EQ(rows.log, (std::vector<std::string>{"on 1", "off 1", "touch 1"}));
}

TEST_F(TableViewTest, AButtonOnARowTakesTapsOnlyOnTheRowsShownPart) {
    table->setContentOffset(Vec2(0, -1550)); // row 4 covers world y 150..250, the view 200..600
    int taps = 0;
    Node* button = Node::create();
    button->setContentSize(Size(300, 100));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        // The button spans world y 150 to 250, so this test alone would accept both taps below.
        // The first must be turned away because y 175 lies under the view's lower edge at 200.
        if (!Rect(0, 0, 300, 100).containsPoint(button->convertTouchToNodeSpace(touch)))
            return false;
        ++taps;
        return true;
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    table->cellAtIndex(4)->addChild(button);
    stage.frame();

    stage.tap(Vec2(250, 175)); // the hidden half
    EXPECT_EQ(taps, 0);
    stage.tap(Vec2(250, 225)); // the shown half
    EXPECT_EQ(taps, 1);
}

TEST_F(TableViewTest, ADragIsNotATouch) {
    stage.touchDown(0, Vec2(250, 450));
    stage.touchMove(0, Vec2(250, 480));
    EXPECT_TRUE(table->isTouchMoved());
    stage.touchUp(0, Vec2(250, 480));
    // Moving 30 is enough to count as scrolling: the highlight is taken back and no touch is
    // reported.
    EXPECT_EQ(rows.log, (std::vector<std::string>{"on 1", "off 1"}));
}

TEST_F(TableViewTest, ATouchBelowTheLastRowTouchesNothing) {
    rows.count = 2;
    table->reloadData();
    stage.tap(Vec2(250, 250)); // inside the view, under the two rows at its top
    EXPECT_TRUE(rows.log.empty());
    EXPECT_EQ(shown(), (Indexes{0, 1}));
    // Two rows fill just 200 of the 400, yet they hang from the view's top: 400 - 100 = 300, not
    // 200 - 100.
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 300));
}

TEST_F(TableViewTest, FlingScrollsThroughTheListAndStaysInside) {
    for (int y = 220; y <= 580; y += 40)
        stage.touchMove(0, Vec2(250, float(y))); // ignored: no touch is down
    stage.touchDown(0, Vec2(250, 220));
    for (int y = 260; y <= 580; y += 40)
        stage.touchMove(0, Vec2(250, float(y)));
    stage.touchUp(0, Vec2(250, 580));
    // Waits for both the glide and any offset animation to end; the limit of 1000 frames keeps a
    // list that does not settle from hanging the test.
    for (int i = 0; i < 1000 && (table->isDecelerating() || table->isAnimatingOffset()); ++i)
        stage.frame();
    float y = table->getContentOffset().y;
    EXPECT_GE(y, -1600.0f);
    EXPECT_LE(y, 0.0f);
    // The finger travels 360, so the list must have moved by more than 320 from its top.
    EXPECT_GT(y, -1600.0f + 320.0f);
    EXPECT_LE(table->getUsedCells().size(), 5u);
    EXPECT_LE(rows.created, 6);
    // What is shown matches the offset.
    ssize_t top = static_cast<ssize_t>((y + 1600.0f) / 100.0f);
    // The division drops the part of a row already scrolled away: at y = -1250, 350 / 100 gives
    // row 3.
    EXPECT_EQ(table->getUsedCells().front()->getIdx(), top);
}

TEST_F(TableViewTest, BottomUpPutsTheFirstRowAtTheBottom) {
    table->setVerticalFillOrder(TableView::VerticalFillOrder::BOTTOM_UP);
    table->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(shown(), (Indexes{0, 1, 2, 3}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 0));
    stage.tap(Vec2(250, 250)); // the lowest row
    EXPECT_EQ(rows.log.back(), "touch 0");
}

TEST_F(TableViewTest, HorizontalTablesLayCellsLeftToRight) {
    table->setDirection(ScrollView::Direction::HORIZONTAL);
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(6000, 400));
    EXPECT_EQ(shown(), (Indexes{0})); // rows are as wide as the view
    table->setContentOffset(Vec2(-450, 0));
    // The view covers x 450 to 750, which cuts row 1 (300 to 600) and row 2 (600 to 900).
    EXPECT_EQ(shown(), (Indexes{1, 2}));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(600, 0));
}

TEST_F(TableViewTest, ReloadKeepsTheDistanceFromTheTop) {
    table->setContentOffset(Vec2(0, -1350));
    rows.count = 30;
    rows.asked.clear();
    table->reloadData();
    // The list was 250 below its top at -1600. With 30 rows the top is at 400 - 3000 = -2600, and
    // 250 further is -2350.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -2350));
    EXPECT_EQ(shown(), (Indexes{2, 3, 4, 5, 6}));
    EXPECT_EQ(rows.asked, (Indexes{2, 3, 4, 5, 6}));

    rows.count = 3; // shorter than the view: back to the top
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(shown(), (Indexes{0, 1, 2}));
}

TEST_F(TableViewTest, CountChangesWaitForAReload) {
    rows.count = 2;
    table->setContentOffset(Vec2(0, -1350));
    // Rows beyond the new count of 2 are still shown, because the table works with the count it
    // last took up.
    EXPECT_EQ(shown(), (Indexes{2, 3, 4, 5, 6}));
}

TEST_F(TableViewTest, InsertAndRemoveShiftTheLaterCells) {
    TableViewCell* second = table->cellAtIndex(1);
    // The count has to change before the insert call. The old row 1 then moves to index 2 as the
    // same object, and the data source is asked for the new row alone.
    rows.count = 21;
    rows.asked.clear();
    table->insertCellAtIndex(1);
    EXPECT_EQ(table->cellAtIndex(2), second);
    EXPECT_EQ(second->getPosition(), table->offsetFromIndex(2));
    EXPECT_EQ(rows.asked, (Indexes{1}));
    EXPECT_EQ(shown(), (Indexes{0, 1, 2, 3}));

    rows.count = 20;
    rows.asked.clear();
    table->removeCellAtIndex(1);
    EXPECT_EQ(table->cellAtIndex(1), second);
    EXPECT_EQ(second->getPosition(), Vec2(0, 1800));
    // Rows 0, 2 and 3 remain and become 0, 1 and 2, so one new cell at index 3 fills the gap at
    // the bottom.
    EXPECT_EQ(rows.asked, (Indexes{3}));
    EXPECT_EQ(shown(), (Indexes{0, 1, 2, 3}));
}

TEST_F(TableViewTest, UpdateCellAtIndexAsksAgain) {
    TableViewCell* old = table->cellAtIndex(2);
    rows.asked.clear();
    table->updateCellAtIndex(2);
    EXPECT_EQ(rows.asked, (Indexes{2}));
    EXPECT_EQ(table->cellAtIndex(2), old); // refilled from the queue
    table->updateCellAtIndex(7);           // out of view: nothing
    EXPECT_EQ(rows.asked.size(), 1u);
}

TEST_F(TableViewTest, IndexAndOffsetAgree) {
    for (ssize_t i : {0, 5, 19}) {
        Vec2 corner = table->offsetFromIndex(i);
        // offsetFromIndex() gives a row's lower-left corner, so this point lies inside the row.
        // For row 5: 2000 - 600 + 50 = 1450, which is 550 below the top. Rows out of view work as
        // well.
        EXPECT_EQ(table->indexFromOffset(corner + Vec2(10, 50)), i);
    }
    EXPECT_EQ(table->indexFromOffset(Vec2(10, 2050)),
              TableViewCell::kInvalidIndex); // above the top
    EXPECT_EQ(table->indexFromOffset(Vec2(10, -1)), TableViewCell::kInvalidIndex);
}

TEST_F(TableViewTest, ContentOfACellCanAskWhetherTheTouchMoved) {
    // A button inside a row that does not swallow, as list rows do: it hears the touch
    // first and asks the table on release whether the finger was scrolling the list.
    Node* button = Node::create();
    button->setContentSize(Size(300, 100));
    table->cellAtIndex(1)->addChild(button);
    std::vector<bool> movedAtRelease;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        Vec2 p = button->convertTouchToNodeSpace(touch);
        return Rect(0, 0, 300, 100).containsPoint(p);
    };
    listener->onTouchEnded = [&](Touch*, Event*) {
        // Read during the release, so the table must not have cleared its flag before the button
        // hears the touch end.
        movedAtRelease.push_back(table->isTouchMoved());
    };
    button->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    stage.frame();

    stage.tap(Vec2(250, 450));
    stage.touchDown(0, Vec2(250, 450));
    stage.touchMove(0, Vec2(250, 490));
    stage.touchUp(0, Vec2(250, 490));
    EXPECT_EQ(movedAtRelease, (std::vector<bool>{false, true}));
    // The button does not swallow the touch, so the table still hears both: the tap touches row 1,
    // the drag of 40 merely highlights it for a while.
    EXPECT_EQ(rows.log, (std::vector<std::string>{"on 1", "off 1", "touch 1", "on 1", "off 1"}));
}
