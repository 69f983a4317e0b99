/*
 * Checks the nine-patch background that create_9scale_item_bg() puts behind a row: no child is
 * added without the frame or the node, and with both it is a centred child larger than the row.
 */
#include "tests/support/game/ToolkitTest.h"

#include "game/ItemBackground.h"
#include "stagekit/nodes/Scale9Sprite.h"

namespace {

class ItemBackgroundTest : public ToolkitTest {};

TEST_F(ItemBackgroundTest, ANinePatchOverhangingTheNodeByNineOnEachSide) {
    stagekit::Node* row = stagekit::Node::create();
    row->setContentSize(stagekit::Size(300, 120));
    // Without the frame nothing is added.
    EXPECT_EQ(create_9scale_item_bg(row), nullptr);
    EXPECT_EQ(row->getChildrenCount(), 0u);
    EXPECT_EQ(create_9scale_item_bg(nullptr), nullptr);

    addFrame("item_bg.9.png", 202, 185);
    stagekit::Scale9Sprite* background = create_9scale_item_bg(row);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getParent(), row);
    // Nine on each side adds 18: 300 + 18 = 318 and 120 + 18 = 138.
    EXPECT_EQ(background->getContentSize(), stagekit::Size(318, 138));
    EXPECT_EQ(background->getAnchorPoint(), stagekit::Vec2::kAnchorMiddle);
    EXPECT_EQ(background->getPosition(), stagekit::Vec2(150, 60));
    // The insets leave 30 at each edge of the 202 x 185 frame: 202 - 60 = 142, 185 - 60 = 125.
    EXPECT_EQ(background->getCapInsets(), stagekit::Rect(30, 30, 142, 125));
}

} // namespace
