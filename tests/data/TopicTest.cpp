/*
 * Checks how the topic list is read from its data file and joined to the song list. The fixture
 * stores both JSON files, and the tests look at the result through the topic manager, which reads
 * them when it is first asked for after a start. So a test that wants other data has to write it
 * before its first topics() call, or call restart() after writing.
 */
#include "tests/support/game/ProgressTest.h"

#include "data/TopicManager.h"
#include "language/MultiLanguageManager.h"

namespace {

class TopicTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        writeData("data/song_list.data", readFixture("records/song_list.json"));
        writeData("data/topic_list.data", readFixture("records/topic_list.json"));
    }
    TopicManager* topics() { return TopicManager::getInstance(); }
};

TEST_F(TopicTest, LinksTheSongsThatExist) {
    ASSERT_EQ(topics()->getTopicsCount(), 3);
    TopicModel* classics = topics()->getTopic(0);
    EXPECT_EQ(classics->getID(), 1);
    EXPECT_EQ(classics->getIconPath(), "img/topic_classic.png");
    ASSERT_EQ(classics->getSongCount(), 2);
    EXPECT_EQ(classics->getSongs()[0]->getID(), 3);
    EXPECT_EQ(classics->getSongs()[1]->getID(), 5);
    EXPECT_FALSE(classics->getIsExpanded());

    // A topic without existing songs is still listed.
    EXPECT_EQ(topics()->getTopic(1)->getSongCount(), 0);
    EXPECT_EQ(topics()->getTopic(2)->getSongCount(), 0);
}

TEST_F(TopicTest, BackgroundColourNeedsThreeValues) {
    EXPECT_EQ(topics()->getTopic(0)->getBgColor(), stagekit::Color3B(10, 20, 30));
    EXPECT_EQ(topics()->getTopic(1)->getBgColor(), stagekit::Color3B(255, 255, 255));
    EXPECT_EQ(topics()->getTopic(2)->getBgColor(), stagekit::Color3B(255, 255, 255));
}

TEST_F(TopicTest, NamesFollowTheLanguage) {
    TopicModel* classics = topics()->getTopic(0);
    MultiLanguageManager::getInstance()->setCurLanguageType(LANGUAGE_GERMAN);
    // The pointer taken above is asked again after each language change, so the name has to be
    // looked up at call time, not fixed when the list is loaded.
    EXPECT_EQ(classics->getName(), "Klassiker");
    EXPECT_EQ(classics->getDescriptionStr(), "Alte Lieblinge");
    MultiLanguageManager::getInstance()->setCurLanguageType(LANGUAGE_JAPANESE);
    EXPECT_EQ(classics->getName(), "Classics");
    EXPECT_EQ(topics()->getTopic(2)->getName(), "");
    EXPECT_EQ(topics()->getTopic(2)->getDescriptionStr(), "");
}

TEST_F(TopicTest, PositionsOutsideTheListGiveNone) {
    EXPECT_EQ(topics()->getTopic(topics()->getTopicsCount()), nullptr);
    EXPECT_EQ(topics()->getTopic(-1), nullptr);
    EXPECT_EQ(topics()->getTopicList().size(), 3u);
}

TEST_F(TopicTest, BrokenListsGiveNoTopics) {
    for (const char* json : {"", "{}", "[", "\"text\""}) {
        writeData("data/topic_list.data", json);
        // Makes the manager read the file just written; otherwise the later rounds would see the
        // first round's result again.
        restart();
        EXPECT_EQ(topics()->getTopicsCount(), 0) << json;
        EXPECT_EQ(topics()->getTopic(0), nullptr) << json;
    }
}

TEST_F(TopicTest, OddSongEntriesAreSkipped) {
    writeData("data/topic_list.data",
              R"([{"id":4,"icon":"x.png","songs":[1,"2",null,3.5,7],"bgColor":[300,-4,"x"]}])");
    // Song entries that are not whole numbers drop out, leaving 1 and 7 in order. Colour entries
    // keep their places: 300 is cut to 255, -4 is raised to 0 and "x" becomes 255.
    TopicModel* topic = topics()->getTopic(0);
    ASSERT_NE(topic, nullptr);
    ASSERT_EQ(topic->getSongCount(), 2);
    EXPECT_EQ(topic->getSongs()[0]->getID(), 1);
    EXPECT_EQ(topic->getSongs()[1]->getID(), 7);
    EXPECT_EQ(topic->getBgColor(), stagekit::Color3B(255, 0, 255));
}

} // namespace
