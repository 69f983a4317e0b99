/*
 * Tests the daily tasks: reading their list, finishing them by playing distinct songs, collecting
 * rewards, and starting over on a new day. The fixture pins today's date, writes the song and task
 * lists and counts the "task" notifications. playSongs() records runs in SongRecordManager, and
 * finishTask() then judges the tasks by those records. The outcome is checked both on the task
 * models and in the "tasks" string of UserDefault, which survives restart() and is tied to the day
 * it was saved on.
 */
#include "tests/support/game/ProgressTest.h"

#include "data/DailyTaskManager.h"
#include "data/DayStamp.h"
#include "data/SongRecordManager.h"
#include "language/MultiLanguageManager.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/UserDefault.h"

namespace {

class DailyTaskTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // Pinned before a manager is used, so records and task state are dated by `day` and not by
        // the real clock.
        DayStamp::setTodayOverride(day);
        writeData("data/song_list.data", readFixture("records/song_list.json"));
        writeData("data/task_list.data", readFixture("records/task_list.json"));
        stagekit::NotificationCenter::getInstance()->addObserver(
            this, [this](stagekit::Ref*) { ++taskPosts; }, "task");
    }
    void TearDown() override {
        // The observer's lambda captures this fixture, so it must be gone before the fixture is
        // destroyed.
        stagekit::NotificationCenter::getInstance()->removeAllObservers(this);
        ProgressTest::TearDown();
    }
    DailyTaskManager* tasks() { return DailyTaskManager::getInstance(); }
    stagekit::UserDefault* store() { return stagekit::UserDefault::getInstance(); }
    // Plays each song once, as a run that scored, then lets the tasks look at the day.
    void playSongs(std::initializer_list<int> ids) {
        for (int id : ids) {
            SongRecordManager::getInstance()->startGamePlay(id);
            SongRecordManager::getInstance()->finishGamePlay(10);
        }
        // Posts made while the runs were recorded are dropped here, so taskPosts afterwards holds
        // only what finishTask() caused.
        taskPosts = 0;
        tasks()->finishTask();
    }
    std::vector<int> finishedIDs() {
        std::vector<int> ids;
        for (DailyTaskModel* task : tasks()->getTasks()) {
            if (task->getIsTaskFinished())
                ids.push_back(task->getID());
        }
        return ids;
    }
    // Moves only the date. The managers stay alive unless the test also calls restart(), so both
    // ways of meeting a new day can be tested.
    void tomorrow() {
        day = day.nextDay();
        DayStamp::setTodayOverride(day);
    }

    // The last day of a year, so tomorrow() changes the year as well and the saved day goes from
    // "2023,364" to "2024,0".
    DayStamp day = DayStamp::fromDate(2023, 12, 31); // day 364
    int taskPosts = 0;
};

TEST_F(DailyTaskTest, ReadsTheTaskList) {
    ASSERT_EQ(tasks()->getTaskCount(), 3);
    DailyTaskModel* first = tasks()->getTaskByIndex(0);
    EXPECT_EQ(first->getID(), 11);
    EXPECT_EQ(first->getIconPath(), "img/task_1.png");
    EXPECT_EQ(first->getIconDisablePath(), "img/task_1_off.png");
    EXPECT_EQ(first->getRewardDiamond(), 5);
    EXPECT_EQ(first->getRewardXP(), 10);
    EXPECT_EQ(first->getSongsPlayed(), 1);
    // Missing optional values are 0 or empty.
    DailyTaskModel* last = tasks()->getTask(13);
    EXPECT_EQ(last->getRewardDiamond(), 0);
    EXPECT_EQ(last->getIconPath(), "");
    EXPECT_EQ(last->getName(), "");

    // The name is looked up on each call: `first` was fetched before the language changed and
    // still answers in German. Task 12 answers in English under the same setting.
    MultiLanguageManager::getInstance()->setCurLanguageType(LANGUAGE_GERMAN);
    EXPECT_EQ(first->getName(), "Spiele 1 Lied");
    EXPECT_EQ(tasks()->getTask(12)->getName(), "Play 3 songs");

    // Three tasks have the indexes 0 to 2. An index outside them, or an unknown ID, gives null.
    EXPECT_EQ(tasks()->getTaskByIndex(3), nullptr);
    EXPECT_EQ(tasks()->getTaskByIndex(-1), nullptr);
    EXPECT_EQ(tasks()->getTask(99), nullptr);
}

// A whole number written with a fraction part is that number, not a missing value: a list
// saved by a tool that writes every number as a double keeps its rewards.
TEST_F(DailyTaskTest, WholeNumbersWithAFractionPartAreRead) {
    // 1e1 is the whole number 10 in exponent form. A value that really has a fraction is cut, not
    // rounded or refused: 2.5 diamonds become 2.
    writeData("data/task_list.data",
              R"([{"id":11.0,"diamond":5.0,"xp":1e1,"songs_play":2.0},{"id":12,"diamond":2.5}])");
    restart();
    DailyTaskModel* task = tasks()->getTask(11);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->getRewardDiamond(), 5);
    EXPECT_EQ(task->getRewardXP(), 10);
    EXPECT_EQ(task->getSongsPlayed(), 2);
    ASSERT_NE(tasks()->getTask(12), nullptr);
    EXPECT_EQ(tasks()->getTask(12)->getRewardDiamond(), 2);
}

TEST_F(DailyTaskTest, DistinctSongsFinishTasks) {
    playSongs({1, 3, 7});
    EXPECT_EQ(finishedIDs(), (std::vector<int>{11, 12}));
    // Once by the save, once by finishTask itself.
    EXPECT_EQ(taskPosts, 2);
    // The day comes first, as the year and the day of the year counted from 0. Each task follows
    // as its ID, a finished flag and a received flag.
    EXPECT_EQ(store()->getStringForKey("tasks"), "2023,364;11,1,0;12,1,0;13,0,0");
    EXPECT_EQ(tasks()->getNextNotFinishedTask()->getID(), 13);
    EXPECT_EQ(tasks()->getNextNotReceivedTask()->getID(), 11);

    // Nothing new: no save, no post.
    tasks()->finishTask();
    EXPECT_EQ(taskPosts, 2);
}

// Three runs of song 1 are one distinct song: enough for task 11, which asks for one, but not for
// task 12, which asks for three.
TEST_F(DailyTaskTest, TheSameSongCountsOnce) {
    playSongs({1, 1, 1});
    EXPECT_EQ(finishedIDs(), (std::vector<int>{11}));
}

TEST_F(DailyTaskTest, NoPlaysNoChange) {
    playSongs({});
    EXPECT_TRUE(finishedIDs().empty());
    EXPECT_EQ(taskPosts, 0);
    // Nothing was finished, so not even an empty state is written.
    EXPECT_FALSE(store()->hasKey("tasks"));
}

// Collecting with nothing finished neither saves nor posts. With tasks 11 and 12 finished, one
// call collects both and posts once.
TEST_F(DailyTaskTest, CollectingRewards) {
    tasks()->receiveTaskReward();
    EXPECT_EQ(taskPosts, 0);
    EXPECT_FALSE(store()->hasKey("tasks"));

    playSongs({1, 3, 7});
    ASSERT_EQ(tasks()->getNotReceiveTaskList().size(), 2u);
    taskPosts = 0;
    tasks()->receiveTaskReward();
    EXPECT_EQ(taskPosts, 1);
    EXPECT_TRUE(tasks()->getNotReceiveTaskList().empty());
    // The two queries differ: the list holds only finished tasks whose reward is waiting, while
    // the next task not received may be unfinished, as 13 is here.
    EXPECT_EQ(tasks()->getNextNotReceivedTask()->getID(), 13);
    EXPECT_EQ(store()->getStringForKey("tasks"), "2023,364;11,1,1;12,1,1;13,0,0");

    restart();
    EXPECT_TRUE(tasks()->getTask(12)->getIsRewardReceived());
    EXPECT_EQ(tasks()->getNextNotFinishedTask()->getID(), 13);
}

TEST_F(DailyTaskTest, YesterdaysStateIsDropped) {
    playSongs({1, 3, 7});
    tasks()->receiveTaskReward();
    tomorrow();
    restart();
    EXPECT_TRUE(finishedIDs().empty());
    EXPECT_EQ(tasks()->getNextNotReceivedTask()->getID(), 11);
    // Yesterday's plays do not count either.
    tasks()->finishTask();
    EXPECT_TRUE(finishedIDs().empty());
    playSongs({2});
    EXPECT_EQ(store()->getStringForKey("tasks"), "2024,0;11,1,0;12,0,0;13,0,0");
}

// The same manager instance must notice by itself that the date has moved on. Both flags of each
// task are cleared, so task 11 can be finished again on the new day.
TEST_F(DailyTaskTest, MidnightReopensTasksWithoutRestart) {
    playSongs({1, 3, 7});
    tasks()->receiveTaskReward();
    tomorrow();
    // A task looked up directly shows the new day too.
    EXPECT_FALSE(tasks()->getTask(11)->getIsTaskFinished());
    EXPECT_FALSE(tasks()->getTaskByIndex(0)->getIsRewardReceived());
    EXPECT_EQ(tasks()->getNextNotFinishedTask()->getID(), 11);
    EXPECT_TRUE(tasks()->getNotReceiveTaskList().empty());
    playSongs({1});
    EXPECT_EQ(finishedIDs(), (std::vector<int>{11}));
    EXPECT_EQ(store()->getStringForKey("tasks"), "2024,0;11,1,0;12,0,0;13,0,0");
}

TEST_F(DailyTaskTest, DamagedStateNeverCrashes) {
    struct Case {
        const char* stored;
        bool firstFinished;
        bool firstReceived;
    };
    // State from another day (363) is dropped, and so is an entry with too few fields ("11,1").
    // Empty pieces and the unknown ID 99 are skipped without losing the entries around them. The
    // flags are read separately and only 1 sets one, so "11,2,1" is received but not finished.
    const Case cases[] = {
        {"garbage", false, false},
        {"2023", false, false},
        {"2023,363;11,1,1", false, false},
        {"2023,364;11,1", false, false},
        {"2023,364;11,1,1", true, true},
        {";;2023,364;;11,1,0;;99,1,1;12,x,y", true, false},
        {"2023,364;11,2,1", false, true},
        {"2023,364;%s%n,%d,%x", false, false},
        {";;;", false, false},
    };
    for (const Case& c : cases) {
        // Stored before restart(), which keeps the store, so the next manager loads this text.
        store()->setStringForKey("tasks", c.stored);
        restart();
        DailyTaskModel* first = tasks()->getTask(11);
        ASSERT_NE(first, nullptr) << c.stored;
        EXPECT_EQ(first->getIsTaskFinished(), c.firstFinished) << c.stored;
        EXPECT_EQ(first->getIsRewardReceived(), c.firstReceived) << c.stored;
        EXPECT_FALSE(tasks()->getTask(12)->getIsTaskFinished()) << c.stored;
    }
}

TEST_F(DailyTaskTest, BrokenTaskListsGiveNoTasks) {
    // Besides text that does not parse, this covers valid JSON of the wrong shape: an object in
    // place of the list, and a list whose entries are not objects.
    for (const char* json : {"", "{}", "[", "not json", "[1, 2]"}) {
        writeData("data/task_list.data", json);
        restart();
        EXPECT_EQ(tasks()->getTaskCount(), 0) << json;
        EXPECT_EQ(tasks()->getNextNotFinishedTask(), nullptr) << json;
        playSongs({1});
        EXPECT_EQ(taskPosts, 0) << json;
    }
    // Written through the stage directly, not through writeData() as the cases above are.
    stage.writeFile("data/task_list.data", "@@@@");
    restart();
    EXPECT_EQ(tasks()->getTaskCount(), 0);
}

} // namespace
