#include "tests/support/game/ToolkitTest.h"

#include "guilib/Classes/gui/lumUITableView.h"
#include "stagekit/nodes/Label.h"

#include <string>
#include <vector>

namespace {

// A list of 8 visible rows of 600x100 whose top edge is at y 1000: row i (while the list
// rests at its top) covers world y 900 - 100 i .. 1000 - 100 i. Each row shows its index as
// the text of a label named "content", as a real owner does.
class lumUITableViewTest : public ToolkitTest {
protected:
    lumUITableView* addList(unsigned int count, bool vertical = true) {
        const stagekit::Size view = vertical ? stagekit::Size(600, 800) : stagekit::Size(600, 100);
        const stagekit::Size cell = vertical ? stagekit::Size(600, 100) : stagekit::Size(150, 100);
        lumUITableView* list = lumUITableView::create(view, cell, vertical);
        list->setPosition(360, 1000 - view.height / 2);
        list->setCellProcessCallback([this](lumUITableView* table) { fill(table); });
        list->m_cellCount = count;
        scene->addChild(list);
        list->reloadData();
        return list;
    }
    void fill(lumUITableView* table) {
        ++calls;
        stagekit::TableViewCell* cell = table->getCurrentCell();
        if (!cell) {
            cell = table->addCell();
            ++created;
            stagekit::Label* label = stagekit::Label::create();
            label->setName("content");
            cell->addChild(label);
        }
        EXPECT_EQ(cell, table->getCurrentCell());
        static_cast<stagekit::Label*>(cell->getChildByName("content"))
            ->setString(std::to_string(table->m_currentIndex));
    }
    // The index each shown cell displays, in the table's order.
    static std::vector<std::string> shown(const lumUITableView* list) {
        std::vector<std::string> texts;
        for (stagekit::TableViewCell* cell : list->getTableView()->getUsedCells()) {
            const auto* label = static_cast<stagekit::Label*>(cell->getChildByName("content"));
            EXPECT_EQ(label->getString(), std::to_string(cell->getIdx()));
            texts.push_back(label->getString());
        }
        return texts;
    }
    static std::vector<std::string> range(int first, int last) {
        std::vector<std::string> texts;
        for (int i = first; i <= last; ++i)
            texts.push_back(std::to_string(i));
        return texts;
    }
    // A finger drag from one point to another in steps, then lifted.
    void drag(const stagekit::Vec2& from, const stagekit::Vec2& to) {
        stage.touchDown(1, from);
        for (int step = 1; step <= 10; ++step)
            stage.touchMove(1, from + (to - from) * (step / 10.0f));
        stage.touchUp(1, to);
        stage.frame();
    }

    int calls = 0;
    int created = 0;
};

TEST_F(lumUITableViewTest, WithoutCellsTheListIsEmptyAndTheCallbackNeverRuns) {
    lumUITableView* list = addList(0);
    stage.frames(2);
    list->refreshTable();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(list->getTableView()->getUsedCells().empty());
    EXPECT_EQ(list->getCurrentCell(), nullptr);
}

TEST_F(lumUITableViewTest, CreationSizesAnchorsAndOpensAtTheTop) {
    lumUITableView* list = addList(20);
    EXPECT_EQ(list->getContentSize(), stagekit::Size(600, 800));
    EXPECT_EQ(list->getAnchorPoint(), stagekit::Vec2::kAnchorMiddle);
    EXPECT_EQ(list->getTableView()->getParent(), list);
    EXPECT_EQ(list->getTableView()->getPosition(), stagekit::Vec2::kZero);
    EXPECT_EQ(list->getTableView()->getDirection(), stagekit::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(shown(list), range(0, 7));
    // Cell 0 is the top row of the view.
    stagekit::TableViewCell* first = list->getTableView()->cellAtIndex(0);
    EXPECT_EQ(first->convertToWorldSpace(stagekit::Vec2(0, 100)).y, 1000);
    EXPECT_EQ(first->getContentSize(), stagekit::Size(600, 100));
    // Outside a callback there is no current cell.
    EXPECT_EQ(list->getCurrentCell(), nullptr);
}

TEST_F(lumUITableViewTest, ScrollingReusesAFewCellsThatShowTheirNewIndex) {
    lumUITableView* list = addList(20);
    const int createdAtStart = created;
    EXPECT_EQ(createdAtStart, 8);
    // Down the whole list and back, a few rows at a time.
    for (int i = 0; i < 6; ++i)
        drag({360, 300}, {360, 600});
    stage.advance(2.0f); // any deceleration settles
    EXPECT_EQ(shown(list), range(12, 19));
    for (int i = 0; i < 6; ++i)
        drag({360, 600}, {360, 300});
    stage.advance(2.0f);
    EXPECT_EQ(shown(list), range(0, 7));
    // Only a row or two more than fit, however far the list went.
    EXPECT_LE(created, createdAtStart + 2);
    EXPECT_GT(calls, 20);
}

TEST_F(lumUITableViewTest, RefreshRunsOncePerShownCellAndCreatesNone) {
    lumUITableView* list = addList(20);
    list->getTableView()->setContentOffset(list->getTableView()->getContentOffset() +
                                           stagekit::Vec2(0, 350));
    const std::vector<std::string> before = shown(list);
    ASSERT_EQ(before, range(3, 11));
    const int callsBefore = calls;
    const int createdBefore = created;

    std::vector<unsigned int> indexes;
    list->setCellProcessCallback([&](lumUITableView* table) {
        indexes.push_back(table->m_currentIndex);
        fill(table);
    });
    list->refreshTable();
    EXPECT_EQ(calls - callsBefore, 9);
    EXPECT_EQ(created, createdBefore);
    EXPECT_EQ(indexes, (std::vector<unsigned int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(shown(list), before);
}

TEST_F(lumUITableViewTest, TheCountIsReadOnlyOnReload) {
    lumUITableView* list = addList(3);
    EXPECT_EQ(shown(list), range(0, 2));
    list->m_cellCount = 12;
    list->refreshTable();
    EXPECT_EQ(shown(list), range(0, 2));
    list->reloadData();
    EXPECT_EQ(shown(list), range(0, 7));
    list->m_cellCount = 2;
    list->reloadData();
    EXPECT_EQ(shown(list), range(0, 1));
    // A reload reuses the cells it had.
    EXPECT_EQ(created, 8);
}

TEST_F(lumUITableViewTest, HorizontalListsRunLeftToRight) {
    lumUITableView* list = addList(10, false);
    EXPECT_EQ(list->getTableView()->getDirection(), stagekit::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(shown(list), range(0, 3));
    EXPECT_LT(list->getTableView()->cellAtIndex(0)->getPositionX(),
              list->getTableView()->cellAtIndex(1)->getPositionX());
}

TEST_F(lumUITableViewTest, WithoutACallbackNoCellIsMade) {
    lumUITableView* list = lumUITableView::create({600, 800}, {600, 100}, true);
    scene->addChild(list);
    list->m_cellCount = 5;
    list->reloadData();
    EXPECT_TRUE(list->getTableView()->getUsedCells().empty());
}

} // namespace
