#pragma once

#include "tests/support/game/HomeTest.h"

#include "app/GameConfig.h"
#include "stagekit/base/Integer.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"

#include <string>
#include <vector>

// Base of the home scene and settings tests: on top of the rows' pictures, the top bar's, the
// bottom menu's, the topics' and the settings rows' pictures, on the 720 x 1280 layout, with
// every "update_ani" amount recorded.
class HomeSceneTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        GameConfig::setDesignDeviceSize(stagekit::Size(720, 1280));
        // The top bar: its digit atlas from "." to "9", counter and progress 200 wide.
        writePicture("fonts/num_diamond.png", 12 * 23, 29);
        writePicture("img/home/top/bg.png", 720, 90);
        for (const char* name : {"img/home/top/item_front.png", "img/home/top/item_bg.png",
                                 "img/home/top/item_mid.png", "img/home/top/item_layout.png"})
            writePicture(name, 200, 40);
        for (const char* name : {"top/lv.png", "top/diamond.png", "top/plus.png"})
            addFrame(name, 30, 30);
        for (const char* name : {"menu/btn_home.png", "menu/btn_song.png", "menu/btn_setting.png"})
            addFrame(name, 120, 100);
        writePicture("img/home/bg_menu.png", 720, 120);
        writePicture("img/home/bg_menu_front.png", 720, 60);
        addFrame("topic/btn_not_expand.png", 150, 50);
        addFrame("topic/btn_expand.png", 150, 50);
        writePicture("img/topic.png", 100, 112);
        for (const char* name :
             {"setting/theme_icon.png", "setting/video_icon.png", "setting/rate_icon.png",
              "setting/lang_icon.png", "setting/general_icon.png"})
            addFrame(name, 100, 100);
        for (const char* name : {"setting/sound_on.png", "setting/soud_off.png", "setting/5.png"})
            addFrame(name, 50, 50);
        watchDiamondPosts([this](int amount) { diamondPosts.push_back(amount); });
    }

    // How often an effect file was played.
    int effects(const std::string& path) {
        int n = 0;
        for (const auto& call : stage.audio().getCalls("playEffect"))
            n += call.path == path;
        return n;
    }
    int events(const std::string& name) const {
        int n = 0;
        for (const auto& call : host.getCalls("doEventByName"))
            n += call.args[0].asString() == name;
        return n;
    }
    // The texts of the digit labels under `node`, however deep.
    static std::vector<std::string> digitTexts(const stagekit::Node* node) {
        std::vector<std::string> texts;
        for (const stagekit::Node* child : node->getChildren()) {
            auto* label = dynamic_cast<const stagekit::Label*>(child);
            if (label && label->isCharMap())
                texts.push_back(label->getString());
            for (const std::string& text : digitTexts(child))
                texts.push_back(text);
        }
        return texts;
    }
    static bool contains(const std::vector<std::string>& texts, const std::string& text) {
        for (const std::string& t : texts)
            if (t == text)
                return true;
        return false;
    }

    std::vector<int> diamondPosts;
};
