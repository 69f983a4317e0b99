/*
 * Checks the key codes of the play columns: their defaults, how they are read from the "key_code"
 * setting, the lookup in both directions, and the guide that draws one key picture per column. The
 * manager is a singleton, so a test stores its string before the first getInstance() and destroys
 * the instance before trying another string. The guide also depends on cached sprite frames and
 * the block unit height, which have to be set before it is built.
 */
#include "tests/support/game/SongTest.h"

#include "song/SongKeyboardManager.h"

#include "tests/support/PictureFixture.h"

#include "data/GameData.h"

#include "stagekit/events/EventKeyboard.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"

#include "stagekit/platform/UserDefault.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <vector>

using SongKeyboardManagerTest = SongTest;

namespace {

std::vector<int> keyCodes() {
    SongKeyboardManager* keyboard = SongKeyboardManager::getInstance();
    std::vector<int> codes;
    for (int column = 0; column < SongKeyboardManager::kColumnCount; ++column)
        codes.push_back(keyboard->getKeyCode(column));
    return codes;
}

} // namespace

TEST_F(SongKeyboardManagerTest, DefaultKeyCodes) {
    EXPECT_EQ(keyCodes(), (std::vector<int>{121, 139, 124, 126}));
    // The home row under the left hand, left to right.
    using stagekit::KeyCode;
    // Looking the columns up by key name ties the bare numbers above to real keys: 121 has to be
    // KEY_A and 126 KEY_F.
    const KeyCode row[] = {KeyCode::KEY_A, KeyCode::KEY_S, KeyCode::KEY_D, KeyCode::KEY_F};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(
            SongKeyboardManager::getInstance()->getBlockColIndex(static_cast<int>(row[column])),
            column);
    EXPECT_FALSE(SongKeyboardManager::getInstance()->isKeyboardModeSupport());
}

TEST_F(SongKeyboardManagerTest, ReadsTheStoredKeyCodes) {
    struct Case {
        const char* stored;
        std::vector<int> codes;
    };
    // Only semicolons separate, empty pieces are skipped and pieces past the fourth are dropped. A
    // piece that is no number still takes its column, as 0, and one too large stops at INT_MAX.
    const Case cases[] = {
        {"10;;20;30;40;50", {10, 20, 30, 40}},
        {"5;6", {5, 6, 0, 0}},
        {"", {0, 0, 0, 0}},
        {";;;", {0, 0, 0, 0}},
        // Damaged by hand: pieces read as far as they are numbers.
        {"abc;7x;-3;99999999999", {0, 7, -3, INT_MAX}},
        {"\xff\xfe;12;+4", {0, 12, 4, 0}},
        {"1,2,3,4", {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SongKeyboardManager::destroyInstance();
        stagekit::UserDefault::getInstance()->setStringForKey("key_code", c.stored);
        EXPECT_EQ(keyCodes(), c.codes) << c.stored;
    }
}

TEST_F(SongKeyboardManagerTest, ColumnOfAKeyCode) {
    stagekit::UserDefault::getInstance()->setStringForKey("key_code", "10;20;30;40");
    SongKeyboardManager* keyboard = SongKeyboardManager::getInstance();
    EXPECT_EQ(keyboard->getBlockColIndex(10), 0);
    EXPECT_EQ(keyboard->getBlockColIndex(40), 3);
    // 121 belongs to column 0 by default, so -1 shows that stored codes replace the defaults.
    EXPECT_EQ(keyboard->getBlockColIndex(121), -1);
    EXPECT_EQ(keyboard->getKeyCode(4), 0);
}

TEST_F(SongKeyboardManagerTest, LoadsTheKeyboardTipsSheet) {
    picture::writeSheet(stage);
    std::ifstream sheet(stage.packagePath() + "img/sheet.plist");
    std::stringstream plist;
    plist << sheet.rdbuf();
    // The copy still names sheet.png as its texture, so the picture written above serves it too.
    stage.writeFile("img/keyboar_tips.plist", plist.str());

    // Called for its side effect: getting the manager is what loads the sheet.
    SongKeyboardManager::getInstance();
    stagekit::SpriteFrameCache* frames = stagekit::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("img/keyboar_tips.plist"));
    EXPECT_NE(frames->getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(SongKeyboardManagerTest, TheGuideShowsEachColumnsKeyInItsColumn) {
    SongKeyboardManager* keyboard = SongKeyboardManager::getInstance();
    keyboard->setIsKeyboardModeSupport(true);
    EXPECT_TRUE(keyboard->isKeyboardModeSupport());
    stagekit::SpriteFrameCache* frames = stagekit::SpriteFrameCache::getInstance();
    for (int i = 0; i < SongKeyboardManager::kColumnCount; ++i)
        frames->addSpriteFrame(
            stagekit::SpriteFrame::create("tip.png", stagekit::Rect(0, 0, 96, 96)),
            "keyboard_tips/key_" + std::to_string(i) + ".png");
    GameData::getInstance()->setBlockUnitHeight(320);

    stagekit::Node* guide = keyboard->getKeyboardGuideInfo();
    const float width = stage.director()->getWinSize().width;
    EXPECT_EQ(guide->getContentSize(), stagekit::Size(width, 320));
    ASSERT_EQ(guide->getChildrenCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        stagekit::Node* tip = guide->getChildren().at(static_cast<std::size_t>(i));
        // The middle of the column: at a width of 640 the tips stand at 80, 240, 400 and 560.
        EXPECT_FLOAT_EQ(tip->getPositionX(), width / 4 * (i + 0.5f));
        EXPECT_FLOAT_EQ(tip->getPositionY(), 160.0f);
        EXPECT_GT(tip->getBoundingBox().getMinY(), 0.0f);
    }
}
