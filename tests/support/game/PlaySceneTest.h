#pragma once

#include "tests/support/game/BoardTest.h"

#include "tests/support/PictureFixture.h"

#include "app/GameConfig.h"

#include <string>

// Base of the game scene and theme selection tests: a board test whose package also has the
// pictures and frames those screens show, at the package's sizes, and a theme list of all ten
// themes (backgrounds 1 to 10, black first, current black).
class PlaySceneTest : public BoardTest {
protected:
    static constexpr float kIconWidth = 100.0f;
    static constexpr float kSliderHeight = 160.0f;

    void SetUp() override {
        BoardTest::SetUp();
        // The screen adaptation of a 720 x 1280 phone: backgrounds at scale 1.
        GameConfig::setDesignDeviceSize(stagekit::Size(kWidth, kHeight));
        GameConfig::getInstance()->initData();
        std::string themes = "[";
        const char* names[] = {"black", "pink",  "yellow", "violet", "blue",
                               "cyan",  "green", "pig",    "ice",    "rabbit"};
        for (int i = 0; i < 10; ++i) {
            themes += std::string(i ? "," : "") + R"({"type": ")" + names[i] + R"(", "bg": )" +
                      std::to_string(i + 1) + "}";
            addPictureFrame(std::string("color/icon_") + names[i] + ".png", 100, 100);
            writePicture("img/game_bg_" + std::to_string(i + 1) + ".jpg", 72, 128);
        }
        stage.writeFile("data/theme_list.json", themes + "]");
        addPictureFrame("color/select_bg.png", 720, 160);
        addPictureFrame("color/select_status.png", 100, 100);
        addPictureFrame("btn_back.png", 72, 72);
        for (const char* suffix : {"_0_0", "_0_1", "_1_0", "_1_1"})
            addPictureFrame(std::string("game/star") + suffix + ".png", 72, 72);
        addPictureFrame("song_info/song_icon.png", 44, 44);
        addPictureFrame("song_info/record_icon.png", 44, 44);
        writePicture("fonts/num_game_score.png", 480, 70);
        writePicture("img/tips_bg.png", 620, 130);
        writePicture("img/game_songinfo_bg.png", 720, 320);
    }

    void writePicture(const std::string& name, int width, int height) {
        picture::writeFlat(stage, name, width, height);
    }
    // A picture file that is also the cached sprite frame `name`.
    void addPictureFrame(const std::string& name, int width, int height) {
        picture::addFlatFrame(stage, name, width, height);
    }
    // Where the middle of a node is on the screen, in design coordinates.
    static stagekit::Vec2 onScreen(const stagekit::Node* node) {
        const stagekit::Size& size = node->getContentSize();
        return node->convertToWorldSpace(stagekit::Vec2(size.width / 2, size.height / 2));
    }
    // A tap on a button, and the time its delayed click needs.
    void tapOn(const stagekit::Node* node) {
        stage.tap(onScreen(node));
        stage.advance(0.1f);
    }
    // Whether every short tile on `playing` shows the frames of `theme`.
    static bool tilesShowTheme(BlocksLayer* playing, const std::string& theme) {
        int tiles = 0;
        for (BlockRow* r : playing->getBlockRows())
            for (int col = 0; col < BlockRow::kColumns; ++col) {
                BlockNode* tile = r->getBlockAtCol(col);
                if (!tile || tile->getBlockType() != BLOCK_NOTE || tile->getIsLongTile())
                    continue;
                ++tiles;
                if (!tile->getMainSprite()->isFrameDisplayed(frame("block_" + theme + ".png")))
                    return false;
            }
        return tiles > 0;
    }
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& call : host.getCalls("doEventByName"))
            names.push_back(call.args.empty() ? "" : call.args[0].asString());
        return names;
    }
};
