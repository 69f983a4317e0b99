#include "tests/support/game/ProgressTest.h"

#include "data/ThemeManager.h"
#include "stagekit/platform/UserDefault.h"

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
    EXPECT_EQ(themes()->getTheme(THEME_BLACK), list[0]);
}

TEST_F(ThemeManagerTest, StartsWithTheBlackThemeAndStoresTheChoice) {
    EXPECT_EQ(themes()->getCurrentThemeType(), THEME_BLACK);
    EXPECT_EQ(themes()->getThemeStr(), "black");
    themes()->setCurrentThemeType(THEME_PINK);
    EXPECT_EQ(store()->getIntegerForKey("theme", -1), 1);
    EXPECT_EQ(themes()->getThemeStr(), "pink");
    EXPECT_EQ(themes()->getThemeBgIndex(), 2);
    EXPECT_EQ(themes()->getThemeScoreColor(), stagekit::Color3B(10, 20, 30));

    restart();
    EXPECT_EQ(themes()->getCurrentThemeType(), THEME_PINK);
    EXPECT_EQ(themes()->getTheme(), themes()->getTheme(THEME_PINK));
}

TEST_F(ThemeManagerTest, StoredTypeWithoutAnEntry) {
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
        EXPECT_EQ(themes()->getThemeStr(), "black") << stored;
        EXPECT_EQ(themes()->getTheme(), nullptr) << stored;
    }
}

TEST_F(ThemeManagerTest, AtMostTenThemes) {
    std::string list = "[";
    for (int i = 0; i < 12; ++i)
        list += std::string(i ? "," : "") + R"({"type":"blue","bg":)" + std::to_string(i) + "}";
    stage.writeFile("data/theme_list.json", list + "]");
    EXPECT_EQ(themes()->getThemeCount(), 10);
    EXPECT_EQ(themes()->getThemeList().back()->getBgIndex(), 9);
}

TEST_F(ThemeManagerTest, ValuesThatAreNotObjectsAreSkipped) {
    stage.writeFile("data/theme_list.json",
                    R"([null, 7, "pink", [1, 2, 3], {"type": "black", "bg": 5}])");
    ASSERT_EQ(themes()->getThemeCount(), 1);
    EXPECT_EQ(themes()->getTheme(THEME_BLACK)->getBgIndex(), 5);
    EXPECT_EQ(themes()->getThemeBgIndex(), 5);
}

TEST_F(ThemeManagerTest, BrokenListsGiveNoThemes) {
    for (const char* text : {"", "[", "{\"type\":\"pink\"}", "[]", "not json"}) {
        restart();
        stage.writeFile("data/theme_list.json", text);
        store()->setIntegerForKey("theme", THEME_PINK);
        EXPECT_EQ(themes()->getThemeCount(), 0) << text;
        EXPECT_EQ(themes()->getThemeStr(), "pink") << text;
        EXPECT_EQ(themes()->getThemePressColor(), kWhite) << text;
    }
}

TEST(ThemeTypeTest, TextsAreExact) {
    EXPECT_EQ(parseThemeType("rabbit"), THEME_RABBIT);
    EXPECT_EQ(parseThemeType("violet"), THEME_VIOLET);
    EXPECT_EQ(parseThemeType("Pink"), THEME_BLACK);
    EXPECT_EQ(parseThemeType(""), THEME_BLACK);
    EXPECT_EQ(parseThemeType(nullptr), THEME_BLACK);
}

} // namespace
