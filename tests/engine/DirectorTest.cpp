/*
 * Checks the view's mapping between device and design coordinates, the director's scene stack and
 * frame step, and the application instance. Most director tests put logging scenes on a Stage,
 * step it frame by frame and compare the log with the exact expected order. Scene changes are only
 * requests until the next frame; stage.run() already steps one, so its scene has entered when it
 * returns, and tests clear the log afterwards to drop those lines. A log must outlive the stage,
 * because scenes still write to it while the stage is torn down.
 */
#include "tests/support/Stage.h"

#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/render/TextureCache.h"
#include "stagekit/scheduler/Scheduler.h"
#include "tests/support/BrowserBuild.h"
#include "tests/support/PictureFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace stagekit;

namespace {

using Log = std::vector<std::string>;

// A scene that logs its stage life and its destruction.
class LoggedScene : public Scene {
public:
    // Returns an autoreleased scene: unless the director or the test retains it, it is destroyed
    // when the pool drains at the end of the frame. The log pointer is set first because the
    // destructor uses it without a check.
    static LoggedScene* create(Log* log, const std::string& name) {
        auto* scene = new LoggedScene();
        scene->_log = log;
        scene->setName(name);
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~LoggedScene() override { _log->push_back(getName() + " destroyed"); }
    // Logs after the base class has entered, while onExit logs before it leaves, so both lines are
    // written while the scene is fully on stage.
    void onEnter() override {
        Scene::onEnter();
        _log->push_back(getName() + " enter");
    }
    void onExit() override {
        _log->push_back(getName() + " exit");
        Scene::onExit();
    }
    void draw(Renderer*, const AffineTransform&) override { _log->push_back(getName() + " draw"); }

private:
    Log* _log = nullptr;
};

// A view whose frame size the test chooses.
class TestView : public GLView {
public:
    TestView(float w, float h) { setFrameSize(w, h); }
};

// One point given in both systems. Device points count from the frame's top left with y down,
// design points from the design area's bottom left with y up; the viewport is in device units.
struct MappingCase {
    const char* name;
    Size frame;
    Vec2 device;
    Vec2 design;
    Rect viewport;
};

} // namespace

TEST(GLViewTest, ShowAllMapsDeviceToDesignWithYUp) {
    // The scale is the smaller of width/720 and height/1280, and what is left over is split into
    // two equal bars. For 1280x1280 it is min(1.78, 1) = 1, so the bars are (1280 - 720) / 2 = 280
    // wide and device x 280 is design x 0. For 360x1000 it is 0.5, the picture is 640 high and the
    // bars are (1000 - 640) / 2 = 180, so device y 180 is the design's top, 1280.
    const MappingCase cases[] = {
        {"half size", {360, 640}, {180, 320}, {360, 640}, {0, 0, 360, 640}},
        {"half size corner", {360, 640}, {0, 0}, {0, 1280}, {0, 0, 360, 640}},
        {"one and a half", {1080, 1920}, {1080, 1920}, {720, 0}, {0, 0, 1080, 1920}},
        {"same size", {720, 1280}, {100, 1180}, {100, 100}, {0, 0, 720, 1280}},
        // Wider than the design: bars left and right, the design area centred.
        {"wide letterbox", {1280, 1280}, {280, 640}, {0, 640}, {280, 0, 720, 1280}},
        // Taller: bars top and bottom.
        {"tall letterbox", {360, 1000}, {180, 180}, {360, 1280}, {0, 180, 360, 640}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        // The same pair is checked in both directions, so the two conversions must be inverses of
        // each other.
        EXPECT_TRUE(view.convertToDesign(c.device).fuzzyEquals(c.design, 1e-3f));
        EXPECT_TRUE(view.convertToDevice(c.design).fuzzyEquals(c.device, 1e-3f));
        EXPECT_TRUE(view.getViewPortRect().equals(c.viewport));
        EXPECT_EQ(view.getVisibleSize(), Size(720, 1280));
        EXPECT_EQ(view.getVisibleOrigin(), Vec2::kZero);
        EXPECT_FLOAT_EQ(view.getScaleX(), view.getScaleY());
    }
}

TEST(GLViewTest, OtherPoliciesFitTheFrameTheirOwnWay) {
    TestView view(1280, 1280);
    // Each axis gets its own scale, so the picture is stretched and fills the frame without bars.
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(view.getScaleX(), 1280.0f / 720.0f);
    EXPECT_FLOAT_EQ(view.getScaleY(), 1.0f);
    EXPECT_TRUE(view.getViewPortRect().equals(Rect(0, 0, 1280, 1280)));

    // Takes the larger scale, 1280 / 720, and cuts off what does not fit. The visible height is
    // 1280 / 1.78 = 720 of 1280 design units, which leaves (1280 - 720) / 2 = 280 hidden below the
    // visible origin.
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::NO_BORDER);
    EXPECT_FLOAT_EQ(view.getScaleX(), 1280.0f / 720.0f);
    EXPECT_TRUE(view.getVisibleSize().equals(Size(720, 720)));
    EXPECT_TRUE(view.getVisibleOrigin().fuzzyEquals(Vec2(0, 280), 1e-3f));
    // The frame's centre is the design area's centre.
    EXPECT_TRUE(view.convertToDesign(Vec2(640, 640)).fuzzyEquals(Vec2(360, 640), 1e-2f));

    // The fixed side sets the scale and the other side of the design size is recomputed. With the
    // height fixed the scale is 1 and the width becomes 1280; with the width fixed it is 1280 /
    // 720 and the height becomes 720.
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(1280, 1280));
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(720, 720));
}

TEST(GLViewTest, DesignFollowsTheFrameUntilSet) {
    TestView view(400, 300);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(400, 300));
    // The scale is 1, so only y is flipped: device 0 is the top, design 300.
    EXPECT_TRUE(view.convertToDesign(Vec2(10, 0)).fuzzyEquals(Vec2(10, 300), 1e-3f));
}

TEST(DirectorTest, WindowSizesComeFromTheView) {
    StageOptions options;
    options.frameSize = Size(1080, 1920);
    Stage stage(options);
    // The director reports design units: the 1080x1920 frame is the 720x1280 design at scale 1.5.
    EXPECT_EQ(stage.director()->getWinSize(), Size(720, 1280));
    EXPECT_EQ(stage.director()->getVisibleSize(), Size(720, 1280));
    EXPECT_EQ(stage.director()->getVisibleOrigin(), Vec2::kZero);
    EXPECT_EQ(stage.view()->getFrameSize(), Size(1080, 1920));
}

TEST(DirectorTest, SceneSwitchesTakeEffectAtTheNextFrame) {
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    auto* a = LoggedScene::create(&log, "a");
    stage.director()->runWithScene(a);
    // runWithScene only notes the scene; the frame below makes it the running one, then enters and
    // draws it.
    EXPECT_EQ(stage.director()->getRunningScene(), nullptr);
    stage.frame();
    EXPECT_EQ(stage.director()->getRunningScene(), a);
    EXPECT_EQ(log, (Log{"a enter", "a draw"}));

    log.clear();
    auto* b = LoggedScene::create(&log, "b");
    stage.director()->replaceScene(b);
    EXPECT_EQ(stage.director()->getRunningScene(), a);
    stage.frame();
    // The replaced scene exits before the new one enters, and is released at once.
    EXPECT_EQ(log, (Log{"a exit", "b enter", "a destroyed", "b draw"}));
    EXPECT_EQ(stage.director()->getRunningScene(), b);
}

TEST(DirectorTest, PushAndPopKeepTheSceneBelowAlive) {
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    auto* home = LoggedScene::create(&log, "home");
    stage.run(home);
    int homeTicks = 0;
    home->schedule([&](float) { ++homeTicks; }, "tick");
    stage.frame();
    EXPECT_EQ(homeTicks, 1);

    log.clear();
    stage.director()->pushScene(LoggedScene::create(&log, "game"));
    stage.frames(3);
    // "home" exits but is not destroyed, since the stack still holds it.
    EXPECT_EQ(log, (Log{"home exit", "game enter", "game draw", "game draw", "game draw"}));
    EXPECT_EQ(homeTicks, 1); // paused under the pushed scene
    EXPECT_EQ(stage.director()->getSceneCount(), 2u);

    log.clear();
    stage.director()->popScene();
    stage.frame();
    EXPECT_EQ(log, (Log{"game exit", "home enter", "game destroyed", "home draw"}));
    // The timer survived the pause and resumes by itself, with one tick for the one frame since
    // the pop and none made up for the three frames missed.
    EXPECT_EQ(homeTicks, 2);
    EXPECT_TRUE(home->isScheduled("tick"));
}

TEST(DirectorTest, PicturesNoSceneHoldsLeaveTheTextureCacheWhenASceneLeavesTheStack) {
    Stage stage;
    for (const char* name : {"home.png", "game.png", "loose.png", "result.png"})
        picture::writeFlat(stage, name, 4, 4);
    TextureCache* cache = TextureCache::getInstance();
    // The sprite holds the texture and the scene holds the sprite, so a picture stays in use for
    // as long as its scene lives.
    auto sceneShowing = [](const char* file) {
        Scene* scene = Scene::create();
        scene->addChild(Sprite::create(file));
        return scene;
    };
    stage.run(sceneShowing("home.png"));
    cache->addImage("loose.png"); // loaded, shown by nothing
    // A scene pushed on top leaves nothing behind: the cache keeps all.
    stage.director()->pushScene(sceneShowing("game.png"));
    stage.frame();
    EXPECT_NE(cache->getTextureForKey("loose.png"), nullptr);

    // Replaces the top scene only, leaving "home" below. "game" leaves the stack, which triggers
    // the clean-up, and that also takes "loose.png", which only the cache was holding.
    stage.director()->replaceScene(sceneShowing("result.png"));
    stage.frame();
    EXPECT_EQ(cache->getTextureForKey("game.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("loose.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("result.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("home.png"), nullptr); // the scene below still shows it

    stage.director()->popScene();
    stage.frame();
    EXPECT_EQ(cache->getTextureForKey("result.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("home.png"), nullptr);
}

TEST(DirectorTest, PopToRootCleansUpEveryPoppedScene) {
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    auto* root = LoggedScene::create(&log, "root");
    stage.run(root);
    auto* middle = LoggedScene::create(&log, "middle");
    stage.director()->pushScene(middle);
    stage.frame();
    int middleTicks = 0;
    // Scheduled after the frame in which "middle" entered. The next push takes effect before that
    // frame's timers run, so this timer never gets a tick.
    middle->schedule([&](float) { ++middleTicks; }, "tick");
    stage.director()->pushScene(LoggedScene::create(&log, "top"));
    stage.frame();

    log.clear();
    stage.director()->popToRootScene();
    stage.frame();
    // There is no "middle exit" here: it already exited when "top" covered it, before the log was
    // cleared. Popping destroys it without entering it again.
    EXPECT_EQ(log,
              (Log{"top exit", "root enter", "top destroyed", "middle destroyed", "root draw"}));
    EXPECT_EQ(stage.director()->getRunningScene(), root);
    EXPECT_EQ(middleTicks, 0);
}

TEST(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    stage.run(LoggedScene::create(&log, "only"));
    log.clear();
    stage.director()->popScene();
    stage.frame();
    // No draw follows, because with the stack empty the director ends within the same frame.
    EXPECT_EQ(log, (Log{"only exit", "only destroyed"}));
    EXPECT_TRUE(stage.director()->isEnded());
    EXPECT_TRUE(stage.view()->windowShouldClose());
    EXPECT_EQ(stage.director()->getRunningScene(), nullptr);
}

TEST(DirectorTest, EndExitsTheRunningScene) {
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    stage.run(LoggedScene::create(&log, "s"));
    log.clear();
    stage.director()->end();
    // end() is a request too; the scene exits during the next frame.
    EXPECT_FALSE(stage.director()->isEnded());
    stage.frame();
    EXPECT_EQ(log, (Log{"s exit", "s destroyed"}));
    EXPECT_TRUE(stage.view()->windowShouldClose());
}

TEST(DirectorTest, FrameStepRunsQueueThenUpdatesThenTimersThenDrawThenAfterDraw) {
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    auto* scene = LoggedScene::create(&log, "scene");
    stage.run(scene);
    log.clear();
    struct Updater : Node {
        Log* log = nullptr;
        void update(float) override { log->push_back("update"); }
    };
    auto* updater = new Updater();
    updater->log = &log;
    updater->autorelease();
    // The scene now keeps the updater alive; the autorelease reference is gone after this frame.
    scene->addChild(updater);
    updater->scheduleUpdate();
    scene->scheduleOnce([&](float) { log.push_back("timer"); }, 0.0f, "once");
    // Queued after the update and the timer were scheduled, yet expected to run first: the order
    // comes from the phases of a frame, not from the order of registration.
    stage.director()->getScheduler()->performFunctionInMainThread([&] { log.push_back("queue"); });
    stage.director()->runAfterDraw([&] { log.push_back("after draw"); });
    stage.frame();
    EXPECT_EQ(log, (Log{"queue", "update", "timer", "scene draw", "after draw"}));

    // After-draw functions run once.
    log.clear();
    stage.frame();
    // The queued function and the one-shot timer are gone as well; only the update and the drawing
    // repeat.
    EXPECT_EQ(log, (Log{"update", "scene draw"}));
}

TEST(DirectorTest, AutoreleasePoolDrainsAfterEveryFrame) {
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    stage.run(LoggedScene::create(&log, "running"));
    log.clear();
    LoggedScene::create(&log, "loose"); // nobody keeps it
    auto* kept = LoggedScene::create(&log, "kept");
    // The count is now 2: this reference and the one the pool gives up when it drains. The check
    // for 1 after the frame therefore proves that the pool released it exactly once.
    kept->retain();
    // An object autoreleased after drawing still lives until the frame's end.
    stage.director()->runAfterDraw([&] {
        EXPECT_TRUE(AutoreleasePool::getInstance()->contains(kept));
        log.push_back("after draw");
    });
    stage.frame();
    // "loose" is destroyed after the after-draw function, so the pool drains as the last step of
    // the frame.
    EXPECT_EQ(log, (Log{"running draw", "after draw", "loose destroyed"}));
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // Drops the last reference while the log still exists, as the destructor writes to it.
    kept->release();
}

TEST(DirectorTest, MainThreadQueueFedFromAnotherThreadRunsAtTheNextFrame) {
    SKIP_IN_BROWSER_BUILD("it has no threads");
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    stage.run(LoggedScene::create(&log, "s"));
    std::vector<int> ran;
    std::thread::id mainId = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            stage.director()->getScheduler()->performFunctionInMainThread([&, i] {
                ran.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
            });
    });
    worker.join();
    // Even with the worker finished, nothing has run: queued functions wait for a frame and then
    // run on the thread that steps it, in the order they were queued.
    EXPECT_TRUE(ran.empty());
    stage.frame();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    for (const auto& id : ranOn)
        EXPECT_EQ(id, mainId);
}

TEST(DirectorTest, ConcurrentProducersAndFramesLoseNothing) {
    SKIP_IN_BROWSER_BUILD("it has no threads");
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    stage.run(LoggedScene::create(&log, "s"));
    std::atomic<int> produced{0};
    // A plain int is enough, since only the thread stepping the frames changes it; the two values
    // the worker writes are atomic.
    int consumed = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            stage.director()->getScheduler()->performFunctionInMainThread([&] { ++consumed; });
            ++produced;
        }
        done = true;
    });
    // Frames run while the worker produces; a generous bound only guards against a hang.
    for (int i = 0; i < 1000000 && !done; ++i)
        stage.frame();
    worker.join();
    // Collects functions queued after the loop's last frame. It must come after join(), when no
    // more can be added.
    stage.frame();
    EXPECT_EQ(consumed, produced.load());
    EXPECT_EQ(consumed, 2000);
}

TEST(DirectorTest, StoppedAnimationOnlyRunsTheQueue) {
    Log log; // declared first: the stage's teardown still logs
    Stage stage;
    auto* scene = LoggedScene::create(&log, "s");
    stage.run(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    // Both counters are read after run() has stepped its frame, so the checks below compare
    // against what came before the stop.
    uint64_t frames = stage.director()->getTotalFrames();
    uint64_t drawn = stage.renderer().getFrameCount();
    log.clear();

    stage.director()->stopAnimation();
    EXPECT_FALSE(stage.director()->isAnimating());
    bool queued = false;
    stage.director()->getScheduler()->performFunctionInMainThread([&] { queued = true; });
    // With the animation stopped, a frame still empties the queue but runs no timers, draws
    // nothing and is not counted.
    stage.frames(3);
    EXPECT_TRUE(queued);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stage.director()->getTotalFrames(), frames);
    EXPECT_EQ(stage.renderer().getFrameCount(), drawn);

    stage.director()->startAnimation();
    stage.frame();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(stage.director()->getTotalFrames(), frames + 1);
}

TEST(DirectorTest, DeltaTimeAndClearColourReachTheFrame) {
    Stage stage;
    // Set before run(), whose own frame is the one inspected below.
    stage.director()->setClearColor(Color4F(0.25f, 0.5f, 0.75f, 1.0f));
    stage.run(Scene::create());
    EXPECT_FLOAT_EQ(stage.director()->getDeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(stage.renderer().lastFrame().clearColor, Color4F(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(stage.renderer().lastFrame().designSize, Size(720, 1280));
}

TEST(DirectorTest, AdvanceStepsWholeFrames) {
    Stage stage;
    stage.run(Scene::create());
    uint64_t before = stage.director()->getTotalFrames();
    stage.advance(0.5f);
    // 0.5 seconds at 1/60 second a frame gives 30 frames.
    EXPECT_EQ(stage.director()->getTotalFrames() - before, 30u);
}

TEST(DirectorTest, DestroyingTheDirectorExitsItsScenes) {
    Log log;
    {
        Stage stage;
        stage.run(LoggedScene::create(&log, "s"));
        log.clear();
    }
    // The stage was destroyed at the end of the inner block, with no further frame stepped, and
    // the log outside it still holds what the scene wrote.
    EXPECT_EQ(log, (Log{"s exit", "s destroyed"}));
}

TEST(DirectorTest, TouchesReachListenersThroughTheView) {
    StageOptions options;
    options.frameSize = Size(1280, 1280); // letterboxed
    Stage stage(options);
    stage.run(Scene::create());
    std::vector<Vec2> locations;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        locations.push_back(t->getLocation());
        // Returning false declines the touch, so the listener is asked again at the next touch and
        // records a second location.
        return false;
    };
    stage.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    intptr_t ids[1] = {9};
    float xs[1] = {640};
    float ys[1] = {0};
    // Raw device input. The scale is 1 with bars of 280 left and right, so (640, 0) becomes (640 -
    // 280, 1280 - 0) = (360, 1280). tap() below takes design coordinates instead, and its point
    // must come back unchanged.
    stage.view()->handleTouchesBegin(1, ids, xs, ys);
    stage.tap(Vec2(10, 20));
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_TRUE(locations[0].fuzzyEquals(Vec2(360, 1280), 1e-3f));
    EXPECT_TRUE(locations[1].fuzzyEquals(Vec2(10, 20), 1e-3f));
}

TEST(ApplicationTest, LanguageCodeKeepsTheTwoLetterLanguage) {
    // The part before "_" or "-" is kept and put in lower case. "english" is no two-letter code
    // and gives "en".
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "zh"},       {"pt-BR", "pt"}, {"DE", "de"},
        {"fr_FR.UTF-8", "fr"}, {"", "en"},      {"english", "en"},
    };
    for (const auto& [given, expected] : cases) {
        Application::setCurrentLanguageCode(given);
        EXPECT_STREQ(Application::getCurrentLanguageCode(), expected) << given;
    }
}

TEST(ApplicationTest, TheConstructedDelegateIsTheInstance) {
    struct Game : Application {
        bool applicationDidFinishLaunching() override { return true; }
    };
    // Holds only while no other Application object is alive in the process. Constructing one
    // registers it, and its destructor clears the registration again.
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        Game game;
        EXPECT_EQ(Application::getInstance(), &game);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    attrs.depth = 16;
    GLView::setGLContextAttrs(attrs);
    EXPECT_EQ(GLView::getGLContextAttrs().depth, 16);
}
