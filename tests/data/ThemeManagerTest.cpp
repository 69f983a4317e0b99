/*
 * Checks how the theme list is read, how the chosen theme is stored and which tile sheet stays
 * loaded. The list comes from a JSON file and the choice from the user defaults, so the two can
 * disagree; several tests set up such a mismatch and look at the fallback values. The list file or
 * the stored choice is put in place before the manager is first used, or after a restart(). The
 * tile sheet test also follows the sprite frame and texture caches, which the manager changes when
 * the theme does.
 */
#include "tests/support/game/ProgressTest.h"

#include "tests/support/PictureFixture.h"

#include "data/ThemeManager.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/UserDefault.h"
#include "stagekit/render/TextureCache.h"

#include <string>

namespace {

class ThemeManagerTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        copyFixture("themes");
    }
    ThemeManager* themes() { return ThemeManager::getInstance(); }
    stagekit::UserDefault* store() { return stagekit::UserDefault::getInstance(); }
};

const stagekit::Color3B kWhite{255, 255, 255};

// A theme's tile sheet as the package build writes it: one frame, "block_<theme>.png".
void writeTileSheet(Stage& stage, const std::string& theme) {
    // The sheet names its picture without a folder, and the picture is looked up beside the sheet,
    // so both files belong in img/ under matching names.
    stage.writeFile("img/block_" + theme + ".png",
                    picture::png(8, 8, [](int, int) { return stagekit::Color4B::kWhite; }));
    stage.writeFile("img/block_" + theme + ".plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>block_)" + theme + R"(.png</key>
        <dict>
            <key>frame</key><string>{{0,0},{8,8}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{0,0},{8,8}}</string>
            <key>sourceSize</key><string>{8,8}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>block_)" + theme +
                                                         R"(.png</string>
        <key>size</key><string>{8,8}</string>
    </dict>
</dict>
</plist>
)");
}

TEST_F(ThemeManagerTest, ReadsTheListInFileOrder) {
    ASSERT_EQ(themes()->getThemeCount(), 4);
    const auto& list = themes()->getThemeList();
    EXPECT_EQ(list[0]->getType(), THEME_BLACK);
    EXPECT_EQ(list[1]->getType(), THEME_PINK);
    EXPECT_EQ(list[1]->getBgIndex(), 2);
    EXPECT_EQ(list[1]->getPressColor(), stagekit::Color3B(250, 100, 150));
    EXPECT_EQ(list[1]->getScoreColor(), stagekit::Color3B(10, 20, 30));
    EXPECT_TRUE(list[1]->getIsCartoon());
    // "iscartoon": 1 is not the literal true; two colour values give white.
    EXPECT_EQ(list[2]->getType(), THEME_ICE);
    EXPECT_FALSE(list[2]->getIsCartoon());
    EXPECT_EQ(list[2]->getPressColor(), kWhite);
    EXPECT_EQ(list[2]->getScoreColor(), kWhite);
    // An unknown type text makes a black theme.
    EXPECT_EQ(list[3]->getType(), THEME_BLACK);
    EXPECT_EQ(themes()->getTheme(THEME_PINK), list[1]);
    // The list holds two black themes, its own and the one made from the unknown text. A lookup by
    // type returns the first.
    EXPECT_EQ(themes()->getTheme(THEME_BLACK), list[0]);
}

TEST_F(ThemeManagerTest, StartsWithTheBlackThemeAndStoresTheChoice) {
    EXPECT_EQ(themes()->getCurrentThemeType(), THEME_BLACK);
    EXPECT_EQ(themes()->getThemeStr(), "black");
    themes()->setCurrentThemeType(THEME_PINK);
    // The choice is stored as the number of the type, so reordering the enum would change what
    // players have chosen.
    EXPECT_EQ(store()->getIntegerForKey("theme", -1), 1);
    EXPECT_EQ(themes()->getThemeStr(), "pink");
    EXPECT_EQ(themes()->getThemeBgIndex(), 2);
    EXPECT_EQ(themes()->getThemeScoreColor(), stagekit::Color3B(10, 20, 30));

    restart();
    EXPECT_EQ(themes()->getCurrentThemeType(), THEME_PINK);
    EXPECT_EQ(themes()->getTheme(), themes()->getTheme(THEME_PINK));
}

TEST_F(ThemeManagerTest, StoredTypeWithoutAnEntry) {
    // This is a valid type that the list file does not contain. The name comes from the type
    // itself and still works, while colours and background come from the entry and fall back to
    // white and 0.
    store()->setIntegerForKey("theme", THEME_PIG);
    EXPECT_EQ(themes()->getThemeStr(), "pig");
    EXPECT_EQ(themes()->getTheme(), nullptr);
    EXPECT_EQ(themes()->getThemePressColor(), kWhite);
    EXPECT_EQ(themes()->getThemeScoreColor(), kWhite);
    EXPECT_EQ(themes()->getThemeBgIndex(), 0);
}

TEST_F(ThemeManagerTest, StoredTypeOutOfRangeReadsAsBlack) {
    for (int stored : {12, -1}) {
        restart();
        store()->setIntegerForKey("theme", stored);
        // The name falls back to black but the lookup does not: the list has a black theme, yet
        // getTheme() gives null. Callers must check the pointer even when the name looks usable.
        EXPECT_EQ(themes()->getThemeStr(), "black") << stored;
        EXPECT_EQ(themes()->getTheme(), nullptr) << stored;
    }
}

TEST_F(ThemeManagerTest, AtMostTenThemes) {
    std::string list = "[";
    // The backgrounds are numbered 0 to 11. The first ten entries are kept, so the last one has
    // background 9.
    for (int i = 0; i < 12; ++i)
        list += std::string(i ? "," : "") + R"({"type":"blue","bg":)" + std::to_string(i) + "}";
    // No restart is needed here, because the manager is first asked for on the next line.
    stage.writeFile("data/theme_list.json", list + "]");
    EXPECT_EQ(themes()->getThemeCount(), 10);
    EXPECT_EQ(themes()->getThemeList().back()->getBgIndex(), 9);
}

TEST_F(ThemeManagerTest, ValuesThatAreNotObjectsAreSkipped) {
    stage.writeFile("data/theme_list.json",
                    R"([null, 7, "pink", [1, 2, 3], {"type": "black", "bg": 5}])");
    // Bad values are dropped without ending the read, so the object after them becomes the first
    // and only theme.
    ASSERT_EQ(themes()->getThemeCount(), 1);
    EXPECT_EQ(themes()->getTheme(THEME_BLACK)->getBgIndex(), 5);
    EXPECT_EQ(themes()->getThemeBgIndex(), 5);
}

TEST_F(ThemeManagerTest, BrokenListsGiveNoThemes) {
    // An object at the top level counts as broken too, even though it would be a valid entry
    // inside an array.
    for (const char* text : {"", "[", "{\"type\":\"pink\"}", "[]", "not json"}) {
        restart();
        stage.writeFile("data/theme_list.json", text);
        store()->setIntegerForKey("theme", THEME_PINK);
        EXPECT_EQ(themes()->getThemeCount(), 0) << text;
        // The chosen type is read from the store and not from the list, so it survives a list that
        // cannot be read.
        EXPECT_EQ(themes()->getThemeStr(), "pink") << text;
        EXPECT_EQ(themes()->getThemePressColor(), kWhite) << text;
    }
}

TEST(ThemeTypeTest, TextsAreExact) {
    EXPECT_EQ(parseThemeType("rabbit"), THEME_RABBIT);
    EXPECT_EQ(parseThemeType("violet"), THEME_VIOLET);
    // Case matters, and any text that is not known, including a null pointer, gives black instead
    // of an error.
    EXPECT_EQ(parseThemeType("Pink"), THEME_BLACK);
    EXPECT_EQ(parseThemeType(""), THEME_BLACK);
    EXPECT_EQ(parseThemeType(nullptr), THEME_BLACK);
}

// Only the chosen theme's tiles are held: a change of theme, once the tiles are loaded, loads the
// new theme's sheet and lets the old one's picture go; before that it loads nothing.
TEST_F(ThemeManagerTest, TheTileSheetFollowsTheChosenTheme) {
    stagekit::SpriteFrameCache* frames = stagekit::SpriteFrameCache::getInstance();
    stagekit::TextureCache* textures = stagekit::TextureCache::getInstance();
    for (const char* theme : {"black", "pink", "ice"})
        writeTileSheet(stage, theme);
    EXPECT_EQ(ThemeManager::getSheetFile(THEME_PINK), "img/block_pink.plist");

    // No tiles are loaded yet, so the choice alone must not bring in a sheet.
    themes()->setCurrentThemeType(THEME_ICE);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("img/block_ice.plist"));
    EXPECT_EQ(frames->getSpriteFrameByName("block_ice.png"), nullptr);
    // Back to black, so that the sheet loaded next is that of the current theme, as the following
    // change expects.
    themes()->setCurrentThemeType(THEME_BLACK);

    frames->addSpriteFramesWithFile(ThemeManager::getSheetFile(THEME_BLACK));
    stagekit::SpriteFrame* black = frames->getSpriteFrameByName("block_black.png");
    ASSERT_NE(black, nullptr);
    // A tile on screen holds its frame across the change.
    black->retain();
    // The old sheet is loaded now, so this change swaps it: pink comes in, and black leaves both
    // the frame cache and the texture cache.
    themes()->setCurrentThemeType(THEME_PINK);
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("img/block_pink.plist"));
    EXPECT_NE(frames->getSpriteFrameByName("block_pink.png"), nullptr);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("img/block_black.plist"));
    EXPECT_EQ(frames->getSpriteFrameByName("block_black.png"), nullptr);
    EXPECT_EQ(textures->getTextureForKey("img/block_black.png"), nullptr);
    EXPECT_NE(textures->getTextureForKey("img/block_pink.png"), nullptr);
    // The retained frame keeps its texture alive after the caches have let go, so tiles already on
    // screen can still be drawn.
    EXPECT_NE(black->getTexture(), nullptr);
    // Balances the retain above. The frame may be destroyed here, so it must not be used
    // afterwards.
    black->release();

    // The same theme again changes nothing.
    themes()->setCurrentThemeType(THEME_PINK);
    // Choosing the current theme again must not run the swap, which would drop the very sheet that
    // is in use.
    EXPECT_NE(frames->getSpriteFrameByName("block_pink.png"), nullptr);
}

} // namespace
