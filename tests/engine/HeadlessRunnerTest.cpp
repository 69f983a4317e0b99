// The runner shape every backend implements, on the headless runner: frames stepped, the
// observer told of each, stop and the director's end honoured.
#include "stagekit/backends/headless/HeadlessRunner.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace stagekit;

namespace {

// The count goes up before the hook runs, so a hook sees 1 on the first frame. It carries on
// across runs until the fixture is rebuilt.
struct CountingObserver : Runner::Observer {
    void onFrame(double seconds) override {
        ++frames;
        EXPECT_GE(seconds, 0.0);
        if (hook)
            hook(frames);
    }
    int frames = 0;
    std::function<void(int)> hook;
};

class HeadlessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless = std::make_unique<HeadlessRunner>(Size(360, 640));
        Director::getInstance()->runWithScene(Scene::create());
        runner().setObserver(&observer);
    }
    // The observer is declared after the runner and would be destroyed before it. Resetting the
    // runner here means it is gone while the observer it points to still exists.
    void TearDown() override {
        headless.reset();
        Director::destroyInstance();
        AutoreleasePool::getInstance()->clear();
    }
    Runner& runner() { return *headless; }

    std::unique_ptr<HeadlessRunner> headless;
    CountingObserver observer;
};

TEST_F(HeadlessRunnerTest, RunsTheAskedFramesAndTellsTheObserverOfEach) {
    ASSERT_TRUE(runner().isReady());
    EXPECT_EQ(runner().view(), headless->view());
    EXPECT_EQ(runner().run(3), 3u);
    EXPECT_EQ(observer.frames, 3);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 3u);
    // A step called directly is reported like a frame of `run`, and its time reaches the director
    // unchanged.
    runner().step(0.5f);
    EXPECT_FLOAT_EQ(Director::getInstance()->getDeltaTime(), 0.5f);
    EXPECT_EQ(observer.frames, 4);
}

TEST_F(HeadlessRunnerTest, StopAndTheDirectorsEndEndAnOpenRun) {
    // The frame that asks for the stop is itself counted, hence 2. The hook stays set for the next
    // run but sees 3 there.
    observer.hook = [this](int frame) {
        if (frame == 2)
            runner().stop();
    };
    EXPECT_EQ(runner().run(), 2u);
    EXPECT_EQ(runner().run(1), 1u) << "a new run starts afresh";

    // Three frames have been counted so far, so frame 5 is the second of this run, and at most one
    // more may follow.
    observer.hook = [](int frame) {
        if (frame == 5)
            Director::getInstance()->end();
    };
    EXPECT_LE(runner().run(), 3u); // the end is taken at the next step
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_EQ(runner().run(), 0u);
}

} // namespace
