/*
 * Drives the SDL runner's own loop and checks how many frames it runs, what it draws and when it
 * stops. The fixture's open() puts a node that counts its draws on stage, runs one frame and only
 * then attaches the observer, whose hooks let a test act from inside run(). Events go through
 * SDL's real queue, so a test pushes one first and runs a frame to have it read. The Director and
 * the autorelease pool are shared by the whole process, so they are emptied before and after each
 * test.
 */
#include "tests/support/sdl/SdlStage.h"

#include "stagekit/backends/sdl2/SdlRunner.h"
#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/base/Macros.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/scheduler/Scheduler.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace stagekit;

namespace {

// Tests compare `draws` before and after a run, since the frame run by open() has already gone by.
class DrawCountingNode : public Node {
public:
    STAGEKIT_CREATE_FUNC(DrawCountingNode)
    void draw(Renderer* renderer, const AffineTransform& transform) override {
        ++draws;
        Node::draw(renderer, transform);
    }
    int draws = 0;
};

// Sees the frames as an observer and, through the runner's event hook, the SDL events.
struct RecordingObserver : Runner::Observer {
    void onEvent(const SDL_Event& event) {
        if (eventHook)
            eventHook(event);
    }
    void onFrame(double seconds) override {
        frameSeconds.push_back(seconds);
        // Read inside the callback, so entry i of both vectors belongs to the same frame.
        deltaTimes.push_back(Director::getInstance()->getDeltaTime());
        // The size is taken after the push, so the first observed frame is number 1, not 0.
        if (frameHook)
            frameHook(frameSeconds.size());
    }
    std::function<void(const SDL_Event&)> eventHook;
    std::function<void(std::size_t frame)> frameHook;
    std::vector<double> frameSeconds;
    std::vector<float> deltaTimes;
};

// The real loop on SDL's off-screen driver, which paces frames at 60 Hz.
class SdlRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The drivers have to be chosen before open() creates the runner and its window.
        SdlStage::useOffscreenDrivers();
        Director::destroyInstance();
        AutoreleasePool::getInstance()->clear();
    }
    void TearDown() override {
        // The runner goes last: the scene and whatever waits in the pool are let go while its
        // window and renderer still exist.
        Director::destroyInstance();
        AutoreleasePool::getInstance()->clear();
        runner.reset();
    }
    // Returns void because the ASSERT_ macros need that. Call it first in a test: `runner` and
    // `node` are null until then.
    void open(float maxDeltaTime = 0.1f, bool softwareRenderer = false) {
        SdlRunner::Options options;
        options.softwareRenderer = softwareRenderer;
        options.title = "sdl_tests";
        options.resizable = false;
        options.audio = false;
        options.maxDeltaTime = maxDeltaTime;
        runner = std::make_unique<SdlRunner>(options);
        ASSERT_TRUE(runner->isReady());
        Scene* scene = Scene::create();
        node = DrawCountingNode::create();
        scene->addChild(node);
        Director::getInstance()->runWithScene(scene);
        runner->runFrames(1, 1.0f / 60.0f); // on stage; the window's opening events are read
        // Attached after the opening frame, so the recorded frames start with the test's own
        // run().
        runner->setObserver(&observer);
        runner->setEventHook([this](const SDL_Event& event) { observer.onEvent(event); });
    }
    void pushWindowEvent(Uint8 type) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        // The event carries the id of the runner's own window, as a real one would.
        event.window.windowID = SDL_GetWindowID(runner->view()->getWindow());
        event.window.event = type;
        // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static SDL_Event userEvent(int code) {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        event.user.code = code;
        return event;
    }

    std::unique_ptr<SdlRunner> runner;
    // Not owned here; use it only while the scene is on stage, before TearDown() ends the
    // director.
    DrawCountingNode* node = nullptr;
    // The runner is given this member's address. It is destroyed before `runner` by declaration
    // order, which is why TearDown() resets the runner explicitly.
    RecordingObserver observer;
};

TEST_F(SdlRunnerTest, RunsTheAskedFramesAndTellsTheObserverOfEach) {
    open();
    ASSERT_GT(runner->frameInterval(), 0.0);
    const int drawsBefore = node->draws;
    EXPECT_EQ(runner->run(3), 3u);
    EXPECT_EQ(node->draws - drawsBefore, 3);
    ASSERT_EQ(observer.frameSeconds.size(), 3u);
    // Real time varies with the machine, so only bounds are checked; 0.1 is the limit open()
    // passes by default.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(observer.frameSeconds[i], 0.0);
        EXPECT_GT(observer.deltaTimes[i], 0.0f);
        EXPECT_LE(observer.deltaTimes[i], 0.1f);
    }
}

TEST_F(SdlRunnerTest, TheGameIsNeverToldOfAFrameLongerThanTheLimit) {
    open(0.0f); // every real frame is longer
    EXPECT_EQ(runner->run(3), 3u);
    // With a limit of 0 the clamped value is exactly 0, so comparing floats for equality is sound.
    EXPECT_EQ(observer.deltaTimes, std::vector<float>(3, 0.0f));
}

TEST_F(SdlRunnerTest, StopEndsTheRunAfterTheFrameItIsCalledIn) {
    open();
    observer.frameHook = [this](std::size_t frame) {
        if (frame == 2)
            runner->stop();
    };
    // Without a count the loop goes on until stop(). The frame that calls it is finished and
    // counted, hence 2.
    EXPECT_EQ(runner->run(), 2u);
    observer.frameHook = nullptr;
    EXPECT_EQ(runner->run(1), 1u) << "a new run starts afresh";
}

// With either renderer: SDL's software renderer says it has vsync although it never waits,
// and the loop must not take that for a display that paces it.
class SdlRunnerRendererTest : public SdlRunnerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SdlRunnerRendererTest, AnEventArrivingBetweenFramesIsHandledBeforeTheNextFrame) {
    open(0.1f, GetParam());
    // The first frame leaves an event behind; the observer stops the loop when it sees it.
    // Read only at the next frame's input, the second frame would run first.
    observer.frameHook = [](std::size_t frame) {
        if (frame == 1) {
            SDL_Event event = userEvent(41);
            SDL_PushEvent(&event);
        }
    };
    std::vector<int> codes;
    // Window events can come through the same hook, so the type is checked before the code is
    // read.
    observer.eventHook = [&](const SDL_Event& event) {
        if (event.type == SDL_USEREVENT) {
            codes.push_back(event.user.code);
            runner->stop();
        }
    };
    // The stop comes from the event hook, before a second frame starts, so just one frame is
    // counted.
    EXPECT_EQ(runner->run(), 1u);
    EXPECT_EQ(codes, std::vector<int>{41});
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlRunnerRendererTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ.
                             return info.param ? "Software" : "Default";
                         });

TEST_F(SdlRunnerTest, AHiddenWindowIsNotDrawnButTheMainThreadQueueStillRuns) {
    open();
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    bool ran = false;
    Director::getInstance()->getScheduler()->performFunctionInMainThread([&ran] { ran = true; });
    const int drawsBefore = node->draws;
    // Hidden frames still count towards the number asked for, though the node is not drawn in
    // them.
    EXPECT_EQ(runner->run(2), 2u);
    EXPECT_TRUE(runner->view()->isInBackground());
    EXPECT_EQ(node->draws, drawsBefore);
    EXPECT_TRUE(ran);
    EXPECT_NE(Director::getInstance()->getRenderer(), nullptr) << "the renderer is back";

    pushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(runner->run(1), 1u);
    // One visible frame gives one draw: the frames skipped while hidden are not made up.
    EXPECT_EQ(node->draws, drawsBefore + 1);
}

TEST_F(SdlRunnerTest, QuittingWhileHiddenEndsTheRun) {
    open();
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    // This frame reads the hidden event, so the quit below arrives when the window is already in
    // the background.
    runner->runFrames(1, 1.0f / 60.0f);
    ASSERT_TRUE(runner->view()->isInBackground());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_LE(runner->run(), 2u); // the quit is read, the next step ends the director
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

} // namespace
