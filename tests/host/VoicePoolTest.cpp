/*
 * Tests how the pool picks a voice when asked for one, with a callback telling it which voices
 * still sound. A silent voice is preferred; when all sound, the one handed out longest ago is
 * taken and lastWasStolen reports it. The busy set belongs to the test, so a voice counts as
 * sounding only once the test has inserted it.
 */
#include "host/desktop/VoicePool.h"

#include <gtest/gtest.h>

#include <set>

TEST(VoicePoolTest, PrefersASilentVoiceOverStealing) {
    VoicePool pool(4);
    std::set<int> busy;
    for (int i = 0; i < 4; ++i) {
        const int voice = pool.acquire([&](int v) { return busy.count(v) > 0; });
        EXPECT_FALSE(pool.lastWasStolen());
        EXPECT_EQ(busy.count(voice), 0u);
        busy.insert(voice);
    }
    busy.erase(2); // its note ended
    EXPECT_EQ(pool.acquire([&](int v) { return busy.count(v) > 0; }), 2);
    EXPECT_FALSE(pool.lastWasStolen());
}

TEST(VoicePoolTest, StealsTheOldestWhenAllSound) {
    VoicePool pool(3);
    auto allBusy = [](int) { return true; };
    std::vector<int> order;
    // Seven requests on three voices: requests 3, 4 and 5 repeat the order of 0, 1 and 2, and
    // request 6 starts the third round.
    for (int i = 0; i < 7; ++i)
        order.push_back(pool.acquire(allBusy));
    // Every voice once, then the oldest each time.
    EXPECT_EQ(order[3], order[0]);
    EXPECT_EQ(order[4], order[1]);
    EXPECT_EQ(order[5], order[2]);
    EXPECT_EQ(order[6], order[0]);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 3u);
    EXPECT_TRUE(pool.lastWasStolen());
}

TEST(VoicePoolTest, AStolenVoiceBecomesTheNewest) {
    VoicePool pool(3);
    std::set<int> busy;
    auto isBusy = [&](int v) { return busy.count(v) > 0; };
    const int a = pool.acquire(isBusy);
    busy.insert(a);
    const int b = pool.acquire(isBusy);
    busy.insert(b);
    const int c = pool.acquire(isBusy);
    busy.insert(c);
    // Taking a makes it the newest, so the order from oldest is now b, c, a.
    EXPECT_EQ(pool.acquire(isBusy), a); // stolen
    busy.erase(b);
    EXPECT_EQ(pool.acquire(isBusy), b); // free beats the oldest sounding one, c
    busy.insert(b);
    // b was handed out again just before, which leaves c as the oldest.
    EXPECT_EQ(pool.acquire(isBusy), c);
}
