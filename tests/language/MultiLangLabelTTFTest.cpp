/*
 * Checks that a label made from a text key keeps itself up to date: it looks its key up on
 * creation, observes the language notification, and looks the key up again after a change. The
 * manager is initialised in English before a label is created, as the first text comes from its
 * loaded table. Lifetime matters as well, because the notification center must not call a label
 * that has been destroyed.
 */
#include "tests/support/game/ProgressTest.h"

#include "host/testing/RecordingHost.h"
#include "language/MultiLangLabelTTF.h"
#include "language/MultiLanguageManager.h"
#include "stagekit/director/Application.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Scene.h"

namespace {

class MultiLangLabelTTFTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        copyFixture("language");
        stagekit::Application::setCurrentLanguageCode("en");
        MultiLanguageManager::getInstance()->init("data/language_support.json");
    }
    void changeTo(LanguageType type) { MultiLanguageManager::getInstance()->changeLanguage(type); }

    RecordingHost host;
};

TEST_F(MultiLangLabelTTFTest, FollowsALanguageChangeKeepingItsLook) {
    MultiLangLabelTTF* plain = MultiLangLabelTTF::create("btn_play", 32, {255, 153, 229});
    MultiLangLabelTTF* boxed = MultiLangLabelTTF::create("btn_play", 40, stagekit::Size(300, 80),
                                                         stagekit::TextHAlignment::CENTER,
                                                         stagekit::TextVAlignment::CENTER);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(boxed, nullptr);
    // Nothing else owns this label once the autorelease pool drains, whereas the other one is kept
    // by its scene. The release at the end of the test balances this.
    plain->retain();
    // One on stage, one not yet added anywhere: both follow.
    stagekit::Scene* scene = stagekit::Scene::create();
    scene->addChild(boxed);
    stage.run(scene);
    EXPECT_EQ(plain->getString(), "Play");
    EXPECT_EQ(plain->getLocalStringKey(), "btn_play");

    changeTo(LANGUAGE_GERMAN);
    for (MultiLangLabelTTF* label : {plain, boxed}) {
        EXPECT_EQ(label->getString(), "Spielen");
        EXPECT_EQ(label->getSystemFontName(),
                  MultiLanguageManager::getInstance()->getLanguageFont());
    }
    // The colour was given without alpha, so it reads back as fully opaque: 153 stays 153 and
    // alpha is 255.
    EXPECT_EQ(plain->getTextColor(), stagekit::Color4B(255, 153, 229, 255));
    EXPECT_EQ(plain->getSystemFontSize(), 32.0f);
    // These are the defaults of the short create call: left, top and no fixed box. A language
    // change must not disturb them.
    EXPECT_EQ(plain->getHorizontalAlignment(), stagekit::TextHAlignment::LEFT);
    EXPECT_EQ(plain->getVerticalAlignment(), stagekit::TextVAlignment::TOP);
    EXPECT_EQ(plain->getDimensions(), stagekit::Size::kZero);
    EXPECT_EQ(boxed->getSystemFontSize(), 40.0f);
    EXPECT_EQ(boxed->getDimensions(), stagekit::Size(300, 80));
    EXPECT_EQ(boxed->getHorizontalAlignment(), stagekit::TextHAlignment::CENTER);
    EXPECT_EQ(boxed->getVerticalAlignment(), stagekit::TextVAlignment::CENTER);

    changeTo(LANGUAGE_CHINESE_TRADITION);
    EXPECT_EQ(plain->getString(), "開始");
    plain->release();
}

TEST_F(MultiLangLabelTTFTest, UpdateViewTakesANewKeyAtOnce) {
    MultiLangLabelTTF* label = MultiLangLabelTTF::create("btn_play", 32, {255, 255, 255});
    label->updateView("btn_ok");
    EXPECT_EQ(label->getLocalStringKey(), "btn_ok");
    EXPECT_EQ(label->getString(), "OK");
    // A key without a text is shown as it is, and it stays so in the next language too.
    label->updateView("no_such_key");
    EXPECT_EQ(label->getString(), "no_such_key");
    changeTo(LANGUAGE_GERMAN);
    EXPECT_EQ(label->getString(), "no_such_key");
}

TEST_F(MultiLangLabelTTFTest, AFreedLabelStopsObserving) {
    MultiLangLabelTTF* label = MultiLangLabelTTF::create("btn_play", 32, {255, 255, 255});
    // This reference outlives the pool's, so the release below is the last one and destroys the
    // label at a known point.
    label->retain();
    EXPECT_TRUE(stagekit::NotificationCenter::getInstance()->hasObserver(label, "notify_language"));
    stage.frame(); // the autorelease pool lets go
    // After the release the pointer may no longer be followed. The address serves only as the key
    // for asking whether an observer is still registered.
    const void* address = label;
    label->release();
    EXPECT_FALSE(
        stagekit::NotificationCenter::getInstance()->hasObserver(address, "notify_language"));
    changeTo(LANGUAGE_GERMAN); // reaches no freed label
}

} // namespace
