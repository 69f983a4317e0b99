/*
 * Checks how the keyboard manager of the song screen turns the "key_code" setting into one key
 * code per column, maps a code back to its column and loads a sheet of sprite frames. The manager
 * is a singleton that reads its setting and its sheet when it is created, so each test prepares
 * storage and files before the first getInstance().
 */
#include "SongTest.h"

#include "song/SongKeyboardManager.h"

#include "tests/support/PictureFixture.h"

#include "stagekit/nodes/SpriteFrameCache.h"

#include "stagekit/platform/UserDefault.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <vector>

using SongKeyboardManagerTest = SongTest;

namespace {

// Creates the manager if none exists, so whatever is stored by then decides the codes returned.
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
    EXPECT_FALSE(SongKeyboardManager::getInstance()->isKeyboardModeSupport());
}

TEST_F(SongKeyboardManagerTest, ReadsTheStoredKeyCodes) {
    struct Case {
        const char* stored;
        std::vector<int> codes;
    };
    // Empty pieces between numbers are skipped, pieces past the fourth are dropped and columns
    // without a piece get 0. A piece that is no number still takes its column, as 0, and a number
    // too large for an int ends at INT_MAX.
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
        // Without this the manager of the case before would live on with its old codes.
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
    // 121 is the default of column 0, so -1 shows that stored codes replace the defaults.
    EXPECT_EQ(keyboard->getBlockColIndex(121), -1);
    // One past the last column reads as 0.
    EXPECT_EQ(keyboard->getKeyCode(4), 0);
}

TEST_F(SongKeyboardManagerTest, LoadsTheKeyboardTipsSheet) {
    picture::writeSheet(stage);
    std::ifstream sheet(stage.packagePath() + "img/sheet.plist");
    std::stringstream plist;
    plist << sheet.rdbuf();
    // The copy has to exist before getInstance() below, which loads the sheet under this name.
    stage.writeFile("img/keyboar_tips.plist", plist.str());

    SongKeyboardManager::getInstance();
    stagekit::SpriteFrameCache* frames = stagekit::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("img/keyboar_tips.plist"));
    EXPECT_NE(frames->getSpriteFrameByName("plain.png"), nullptr);
}
