/*
 * Drives the language list as a player would, with taps and drags on a pushed scene, and checks
 * what a choice changes elsewhere. A test first opens the list over a home scene; a tap then goes
 * through the scene to the language manager, whose notification updates the label below. The
 * results are read from the ticks, the stored setting, the recorded sound calls and a notification
 * counter. The package files and the language code have to be in place before the manager's init,
 * and init has to run before the list is created.
 */
#include "tests/support/game/ToolkitTest.h"

#include "app/GameConfig.h"
#include "app/Names.h"
#include "guilib/Classes/gui/MySprite.h"
#include "host/testing/RecordingHost.h"
#include "language/CStrinCfg.h"
#include "language/LanguageListItem.h"
#include "language/LanguageSetScene.h"
#include "language/MultiLangLabelTTF.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/director/Application.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/platform/UserDefault.h"

#include <string>
#include <vector>

namespace {

const char* const kLanguageList = "data/language_support.json";

// English, Chinese, German and French, which is listed but has no texts of its own. Rows 0 to 3.
class LanguageSetSceneTest : public ToolkitTest {
protected:
    // The sizes of the pictures made here matter to the taps: the back button is 60 by 60, so its
    // centre is at 30,30 in its own space.
    void SetUp() override {
        ToolkitTest::SetUp();
        GameConfig::setDesignDeviceSize(stagekit::Size(720, 1280));
        copyFixture("language");
        stage.writeFile(kLanguageList, R"([
            {"type": "english", "name": "English"},
            {"type": "chinese", "name": "简体中文"},
            {"type": "german", "name": "Deutsch"},
            {"type": "french", "name": "Français", "support": false}
        ])");
        writePicture(LanguageListItem::kBackground, 600, 70);
        addFrame(LanguageListItem::kTickFrame, 40, 40);
        addFrame("btn_back.png", 60, 60);
        stagekit::Application::setCurrentLanguageCode("en");
        SongManager::getInstance()->setIsNotesPreloaded(true);
        // The callback captures this fixture, so it must be removed before the fixture is
        // destroyed; TearDown does that.
        stagekit::NotificationCenter::getInstance()->addObserver(
            this, [this](stagekit::Ref*) { ++languageChanges; }, names::kLanguageNotification);
    }
    void TearDown() override {
        stagekit::NotificationCenter::getInstance()->removeAllObservers(this);
        ToolkitTest::TearDown();
    }

    // The game started in German, as a player who chose it before; the home screen shows a
    // localised label, and the language list is pushed over it.
    void openInGerman() {
        // The stored choice has to be there before init reads it. It wins over the device code
        // "en" from SetUp, which is why the list opens with German ticked.
        stagekit::UserDefault::getInstance()->setIntegerForKey("game_lang", LANGUAGE_GERMAN);
        MultiLanguageManager::getInstance()->init(kLanguageList);
        homeLabel = MultiLangLabelTTF::create("btn_play", 30, stagekit::Color3B::kWhite);
        scene->addChild(homeLabel);
        list = LanguageSetScene::create();
        stage.director()->pushScene(list);
        stage.frame();
    }
    // Works out the middle of a row in the row's own space and converts it to world space, where
    // taps land. The row must exist, as the result of getRow is used unchecked.
    stagekit::Vec2 centreOf(int row) const {
        const LanguageListItem* item = list->getRow(row);
        const stagekit::Size& size = item->getContentSize();
        return item->convertToWorldSpace(stagekit::Vec2(size.width / 2, size.height / 2));
    }
    // Reads one flag per row, from top to bottom, so {false, false, true, false} means that German
    // in row 2 is ticked. It needs all four rows to be present.
    std::vector<bool> ticks() const {
        std::vector<bool> shown;
        for (int row = 0; row < 4; ++row)
            shown.push_back(list->getRow(row)->getTick()->isVisible());
        return shown;
    }
    // Gives -1 when nothing is stored, which is no language's number.
    int storedLanguage() const {
        return stagekit::UserDefault::getInstance()->getIntegerForKey("game_lang", -1);
    }
    // Counts the sounds asked of the host since the test began, so a second choice would give 2
    // and not 1.
    size_t clicks() const { return host.getCalls("playSound").size(); }

    RecordingHost host;
    // Null until a test creates the scene; the row helpers may be used only after that.
    LanguageSetScene* list = nullptr;
    MultiLangLabelTTF* homeLabel = nullptr;
    int languageChanges = 0;
};

TEST_F(LanguageSetSceneTest, ChoosingALanguageRelocalisesEveryTextAtOnceAndSurvivesARestart) {
    openInGerman();
    ASSERT_NE(list->getRow(3), nullptr);
    EXPECT_EQ(list->getRow(2)->getLabel()->getString(), "Deutsch");
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(homeLabel->getString(), "Spielen");

    // Row 0 is English. One tap must give one click sound, one notification, a saved choice and a
    // moved tick, while the list stays open.
    stage.tap(centreOf(0));
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(languageChanges, 1);
    EXPECT_EQ(storedLanguage(), LANGUAGE_ENGLISH);
    // Under the list, at once.
    EXPECT_EQ(homeLabel->getString(), "Play");
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, false, false}));
    // The rows keep the languages' own names.
    EXPECT_EQ(list->getRow(2)->getLabel()->getString(), "Deutsch");
    EXPECT_EQ(stage.director()->getRunningScene(), list);

    stage.tap(list->getBackButton()->convertToWorldSpace(stagekit::Vec2(30, 30)));
    stage.advance(0.1f);
    EXPECT_EQ(stage.director()->getRunningScene(), scene);
    EXPECT_EQ(homeLabel->getString(), "Play");

    // After the restart the string table is released too, so that "Play" can only come from what
    // init loads again. The stored choice is what carries over.
    restart();
    CSingleton<CStrinCfg>::releaseInstance();
    MultiLanguageManager::getInstance()->init(kLanguageList);
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(), LANGUAGE_ENGLISH);
    EXPECT_EQ(getLocalString("btn_play"), "Play");
}

TEST_F(LanguageSetSceneTest, ADragThatScrollsChoosesNothingAndASmallWobbleStillChooses) {
    openInGerman();
    const stagekit::Vec2 row = centreOf(0);
    // Six units up counts as a scroll, so lifting the finger chooses nothing, stores nothing and
    // makes no sound.
    stage.touchDown(0, row);
    stage.touchMove(0, row + stagekit::Vec2(0, 6));
    stage.touchUp(0, row + stagekit::Vec2(0, 6));
    stage.frame();
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(), LANGUAGE_GERMAN);
    EXPECT_EQ(storedLanguage(), LANGUAGE_GERMAN);
    EXPECT_EQ(clicks(), 0u);

    // Five units down is still a tap. Together the two touches place the limit between five and
    // six, so changing the threshold in the scene may mean changing these numbers.
    stage.touchDown(0, row);
    stage.touchMove(0, row + stagekit::Vec2(0, -5));
    stage.touchUp(0, row + stagekit::Vec2(0, -5));
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(), LANGUAGE_ENGLISH);
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(LanguageSetSceneTest, TheCurrentLanguagesRowOnlyClicks) {
    openInGerman();
    // German is already current: the sound plays, but no notification is posted and the tick stays
    // in row 2.
    stage.tap(centreOf(2));
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(languageChanges, 0);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(LanguageSetSceneTest, ALanguageWithoutTextsOfItsOwnCanBeChosenAndShowsEnglish) {
    openInGerman();
    // French becomes the current and stored language although its list entry says "support":
    // false; only the texts fall back to English.
    stage.tap(centreOf(3));
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(), LANGUAGE_FRENCH);
    EXPECT_EQ(storedLanguage(), LANGUAGE_FRENCH);
    EXPECT_EQ(homeLabel->getString(), "Play");
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(LanguageSetSceneTest, WithoutALanguageListTheListIsEmptyAndBackStillWorks) {
    // No such file was written, so the manager has no names to offer. The scene must still open,
    // with no cells, and close again.
    MultiLanguageManager::getInstance()->init("data/none.json");
    list = LanguageSetScene::create();
    stage.director()->pushScene(list);
    stage.frame();
    EXPECT_TRUE(list->getList()->getUsedCells().empty());
    stage.tap(list->getBackButton()->convertToWorldSpace(stagekit::Vec2(30, 30)));
    stage.advance(0.1f);
    EXPECT_EQ(stage.director()->getRunningScene(), scene);
}

} // namespace
