#pragma once

#include "tests/support/game/ToolkitTest.h"

#include "app/GameConfig.h"
#include "home/TopLevelLayer.h"

#include "stagekit/nodes/Label.h"

#include <vector>

// Base of the tests of screens with the top bar: the bar's pictures (its progress and counter
// 200 wide, the diamond icon 30 wide) and the digit atlas, on the 720 x 1280 layout.
class TopBarTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        GameConfig::setDesignDeviceSize(stagekit::Size(720, 1280));
        writePicture(TopLevelLayer::kDigitAtlas, 12 * TopLevelLayer::kDigitWidth,
                     TopLevelLayer::kDigitHeight);
        writePicture("img/home/top/bg.png", 720, 90);
        for (const char* name : {"img/home/top/item_front.png", "img/home/top/item_bg.png",
                                 "img/home/top/item_mid.png", "img/home/top/item_layout.png"})
            writePicture(name, 200, 40);
        addFrame("top/lv.png", 40, 30);
        addFrame("top/diamond.png", 30, 30);
        addFrame("top/plus.png", 20, 20);
    }

    // The rising amounts on the bar: its digit labels other than the level and the counter.
    static std::vector<stagekit::Label*> floatingLabels(TopLevelLayer* bar) {
        std::vector<stagekit::Label*> found;
        for (stagekit::Node* child : bar->getChildren()) {
            auto* label = dynamic_cast<stagekit::Label*>(child);
            if (label && label->isCharMap() && label != bar->getLevelLabel() &&
                label != bar->getDiamondLabel())
                found.push_back(label);
        }
        return found;
    }
};
