/*
 * Checks who receives a posted notification and in which order, including posts whose callbacks
 * change the list of observers. An observer is known by the address of its target together with a
 * name. The callbacks append their index to a shared list before the post returns, so that list
 * can be compared right after it. The center is one instance shared by the tests, so what a test
 * registers has to be removed when it ends.
 */
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/base/Integer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

struct Sender : Ref {};

// Each test uses its own targets and leaves the shared centre empty.
class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Taken by reference because the address is the key; a copy would match no observer. An
        // observer left behind would keep a callback that captures this fixture after it is
        // destroyed.
        for (const int& target : targets)
            center->removeAllObservers(&target);
    }

    // A null sender means the observer takes posts with any object or none.
    void observe(int i, const std::string& name, Ref* sender = nullptr) {
        center->addObserver(
            &targets[i], [this, i](Ref*) { calls.push_back(i); }, name, sender);
    }

    NotificationCenter* center = NotificationCenter::getInstance();
    // Only the addresses matter; the values are not read.
    int targets[4] = {};
    std::vector<int> calls;
};

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameInOrder) {
    observe(0, "xp");
    observe(1, "update_ani");
    observe(2, "xp");
    center->postNotification("xp");
    EXPECT_EQ(calls, (std::vector<int>{0, 2}));
}

TEST_F(NotificationCenterTest, PassesTheObject) {
    int received = 0;
    center->addObserver(
        &targets[0], [&](Ref* object) { received = static_cast<Integer*>(object)->getValue(); },
        "update_ani");
    Integer* box = Integer::create(-30);
    center->postNotification("update_ani", box);
    EXPECT_EQ(received, -30);
}

TEST_F(NotificationCenterTest, AddingTheSameTargetAndNameTwiceIsIgnored) {
    observe(0, "task");
    observe(0, "task");
    center->postNotification("task");
    EXPECT_EQ(calls, (std::vector<int>{0}));
}

TEST_F(NotificationCenterTest, SenderFilter) {
    Sender a, b;
    observe(0, "n", &a);
    observe(1, "n");
    // The first post reaches both observers. The post from b and the one without an object reach
    // only observer 1, which gives 0, 1, 1, 1.
    center->postNotification("n", &a);
    center->postNotification("n", &b);
    center->postNotification("n");
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 1, 1}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostGetsNothingMore) {
    // Observer 0 removes 1 (later in the list) and itself; 2 still gets the post.
    center->addObserver(
        &targets[0],
        [this](Ref*) {
            calls.push_back(0);
            center->removeObserver(&targets[1], "n");
            center->removeObserver(&targets[0], "n");
        },
        "n");
    observe(1, "n");
    observe(2, "n");
    center->postNotification("n");
    EXPECT_EQ(calls, (std::vector<int>{0, 2}));
    EXPECT_FALSE(center->hasObserver(&targets[0], "n"));
    EXPECT_FALSE(center->hasObserver(&targets[1], "n"));

    calls.clear();
    // A second post shows that the removals last and were not just skipped for the post in
    // progress.
    center->postNotification("n");
    EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostWaitsForTheNext) {
    bool first = true;
    center->addObserver(
        &targets[0],
        [this, &first](Ref*) {
            calls.push_back(0);
            if (!first)
                return;
            // Keeps the second post from changing the list again; there the callback just logs its
            // 0.
            first = false;
            observe(1, "n");
            // Re-adding an observer removed in this same post makes a new one, also waiting.
            center->removeObserver(&targets[2], "n");
            observe(2, "n");
        },
        "n");
    // Registered before the post, so observer 2 would be due in it. Observer 0 runs first and
    // replaces it, and the replacement waits as well, so the first post logs 0 alone. The second
    // follows the new order: 0, 1, 2.
    observe(2, "n");
    center->postNotification("n");
    EXPECT_EQ(calls, (std::vector<int>{0}));

    calls.clear();
    center->postNotification("n");
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
}

TEST_F(NotificationCenterTest, NestedPostsAndRemovalInsideThem) {
    center->addObserver(
        &targets[0],
        [this](Ref*) {
            calls.push_back(0);
            // Drops observer 2 from both names while the outer post still has it ahead. The inner
            // post then reaches just observer 1, and the outer one finds nobody left: 0, 1.
            center->removeAllObservers(&targets[2]);
            center->postNotification("inner");
        },
        "outer");
    observe(1, "inner");
    observe(2, "outer");
    observe(2, "inner");
    center->postNotification("outer");
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
}

TEST_F(NotificationCenterTest, RemoveAllObserversOfOneTarget) {
    observe(0, "a");
    observe(0, "b");
    observe(1, "a");
    // The result is the number of observers removed, so repeating the call gives 0.
    EXPECT_EQ(center->removeAllObservers(&targets[0]), 2);
    EXPECT_EQ(center->removeAllObservers(&targets[0]), 0);
    center->postNotification("a");
    center->postNotification("b");
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_TRUE(center->hasObserver(&targets[1], "a"));
}

TEST_F(NotificationCenterTest, RemoveObserverOfOneNameOnly) {
    observe(0, "a");
    observe(0, "b");
    // The registration under the other name stays, so the single call comes from the post of "b".
    center->removeObserver(&targets[0], "a");
    center->postNotification("a");
    center->postNotification("b");
    EXPECT_EQ(calls, (std::vector<int>{0}));
}

} // namespace
