/*
 * Hands made-up SDL events to the view and checks what the game gets from them: touches, keys,
 * scrolls and application callbacks. The fixture's helpers fill an SDL_Event and call
 * handleEvent() directly, so a result is there as soon as the helper returns; only the quit test
 * goes through SDL's queue. Listeners added in SetUp() write into the fixture's vectors, which the
 * tests read back. Window points run down from the top left, design points up from the bottom
 * left, and at the stage's usual size one window point is two design points.
 */
#include "tests/support/sdl/SdlStage.h"

#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerKeyboard.h"
#include "stagekit/events/EventListenerScroll.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/EventScroll.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Scene.h"

#include <SDL.h>

#include <gtest/gtest.h>

using namespace stagekit;

namespace {

// Constructing one in a test is enough to have it told. `left` counts apart from `background`,
// because losing the focus also counts as leaving.
class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    void applicationDidLeave() override { ++left; }
    int background = 0;
    int foreground = 0;
    int left = 0;
};

struct SeenTouch {
    // 'b' began, 'm' moved, 'e' ended, 'c' cancelled, as set by the recorders in SetUp().
    char phase;
    int id;
    Vec2 location;
};

class SdlViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_unique<SdlStage>(); // 360 x 640 window, 720 x 1280 design
        Scene* scene = Scene::create();
        stage->run(scene);
        auto* touches = EventListenerTouchOneByOne::create();
        // Makes one recorder per phase. It returns a bool for the began callback; the lambdas
        // around the others drop the result.
        auto record = [this](char phase) {
            return [this, phase](Touch* t, Event*) {
                seen.push_back({phase, t->getId(), t->getLocation()});
                return true;
            };
        };
        touches->onTouchBegan = record('b');
        auto moved = record('m');
        auto ended = record('e');
        auto cancelled = record('c');
        touches->onTouchMoved = [moved](Touch* t, Event* e) { moved(t, e); };
        touches->onTouchEnded = [ended](Touch* t, Event* e) { ended(t, e); };
        touches->onTouchCancelled = [cancelled](Touch* t, Event* e) { cancelled(t, e); };
        // A fixed priority ties the listener to no node, so the scene can stay empty.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touches,
                                                                                         1);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { pressed.push_back(k); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { released.push_back(k); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    }
    // The listeners hold `this` and write to the vectors below. Those would be destroyed before
    // `stage` by declaration order, so the stage is taken down here first.
    void TearDown() override { stage.reset(); }

    SdlView* view() { return stage->runner().view(); }
    uint32_t windowId() { return SDL_GetWindowID(view()->getWindow()); }

    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events are different members of the SDL_Event union, so only the one
        // that fits the type may be filled. `button` is ignored for motion.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = windowId();
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = windowId();
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        view()->handleEvent(e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, and not in
    // points.
    void finger(Uint32 type, SDL_FingerID fingerId, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = fingerId;
        e.tfinger.x = x;
        e.tfinger.y = y;
        view()->handleEvent(e);
    }
    // The scancode stays 0, SDL's unknown, so the view has only the keycode to go by.
    void key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        view()->handleEvent(e);
    }
    void window(Uint8 event, int data1 = 0, int data2 = 0, uint32_t id = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // An id of 0 stands for the view's own window; SDL never gives 0 to a real one.
        e.window.windowID = id ? id : windowId();
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        view()->handleEvent(e);
    }

    std::unique_ptr<SdlStage> stage;
    std::vector<SeenTouch> seen;
    std::vector<KeyCode> pressed;
    std::vector<KeyCode> released;
};

TEST_F(SdlViewTest, TheLeftMouseButtonIsTouchZeroInDesignCoordinates) {
    mouse(SDL_MOUSEBUTTONDOWN, 90, 160);
    mouse(SDL_MOUSEMOTION, 100, 170);
    mouse(SDL_MOUSEBUTTONUP, 100, 180);
    mouse(SDL_MOUSEMOTION, 120, 180); // not pressed: no touch
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, 'b');
    EXPECT_EQ(seen[0].id, 0);
    // 90 x 2 = 180 across, and (640 - 160) x 2 = 960 up from the bottom.
    EXPECT_EQ(seen[0].location, Vec2(180, 960));
    EXPECT_EQ(seen[1].phase, 'm');
    EXPECT_EQ(seen[1].location, Vec2(200, 940));
    EXPECT_EQ(seen[2].phase, 'e');
    EXPECT_EQ(seen[2].location, Vec2(200, 920));
}

TEST_F(SdlViewTest, TheWheelScrollsAtThePointerInDesignPointsDownThePage) {
    std::vector<std::pair<Vec2, Vec2>> scrolls; // where, by how much
    auto* listener = EventListenerScroll::create();
    listener->onScroll = [&scrolls](EventScroll* e) {
        scrolls.emplace_back(e->getLocation(), e->getAmount());
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Only the precise amounts are filled and the whole-notch fields stay 0, so the view must read
    // the precise ones, or half a notch would be lost.
    auto wheel = [this](float x, float y, int atX, int atY, Uint32 direction, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = windowId();
        e.wheel.which = which;
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        e.wheel.direction = direction;
        e.wheel.mouseX = atX;
        e.wheel.mouseY = atY;
        view()->handleEvent(e);
    };
    const float step = SdlView::kWheelStep * 2.0f;  // a window point is two design points
    wheel(0, -1, 90, 160, SDL_MOUSEWHEEL_NORMAL);   // a notch towards the player: down
    wheel(0, 0.5f, 90, 160, SDL_MOUSEWHEEL_NORMAL); // half a notch away: up
    wheel(0, 1, 100, 600, SDL_MOUSEWHEEL_FLIPPED);  // "natural" scrolling turns it round
    wheel(1, 0, 100, 600, SDL_MOUSEWHEEL_NORMAL);   // a touchpad's sideways scroll
    wheel(0, 0, 100, 600, SDL_MOUSEWHEEL_NORMAL);   // nothing to scroll
    wheel(0, -1, 100, 600, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID); // made from a finger
    // Six calls but four scrolls: the empty one and the one made from a finger are not passed on.
    ASSERT_EQ(scrolls.size(), 4u);
    EXPECT_EQ(scrolls[0].first, Vec2(180, 960));
    // SDL reports a turn towards the player as -1, while the game counts down the page as
    // positive, so the sign turns.
    EXPECT_EQ(scrolls[0].second, Vec2(0, step));
    EXPECT_EQ(scrolls[1].second, Vec2(0, -step / 2));
    // The pointer at (100, 600) is 40 points above the bottom edge: 40 x 2 = 80.
    EXPECT_EQ(scrolls[2].first, Vec2(200, 80));
    // The flipped direction undoes the change of sign, so +1 scrolls down here.
    EXPECT_EQ(scrolls[2].second, Vec2(0, step));
    // Sideways amounts keep SDL's sign.
    EXPECT_EQ(scrolls[3].second, Vec2(step, 0));
}

TEST_F(SdlViewTest, IgnoresOtherButtonsAndMouseEventsMadeFromTouches) {
    mouse(SDL_MOUSEBUTTONDOWN, 90, 160, SDL_BUTTON_RIGHT);
    // SDL can send a mouse event of its own for a touch, marked with this id. Accepting it would
    // give the same finger two touches, one of them with id 0.
    mouse(SDL_MOUSEBUTTONDOWN, 90, 160, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SdlViewTest, FingersTakeTheLowestFreeIdsFromOne) {
    // Id 0 belongs to the mouse, so 7001 becomes 1 and 7002 becomes 2. Lifting 7001 frees 1, which
    // 7003 then takes, while 2 is still held.
    finger(SDL_FINGERDOWN, 7001, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 7002, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 7001, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 7003, 1.0f, 1.0f);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].id, 1);
    // 0.5 x 720 = 360 across, and (1 - 0.25) x 1280 = 960 up.
    EXPECT_EQ(seen[0].location, Vec2(360, 960));
    EXPECT_EQ(seen[1].id, 2);
    EXPECT_EQ(seen[1].location, Vec2(180, 640));
    EXPECT_EQ(seen[2].phase, 'e');
    EXPECT_EQ(seen[2].id, 1);
    EXPECT_EQ(seen[3].id, 1);
    // The bottom right corner of the window is the full design width at height 0.
    EXPECT_EQ(seen[3].location, Vec2(720, 0));
}

TEST_F(SdlViewTest, MapsKeysAndIgnoresRepeats) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Some keys share a KeyCode, such as Escape and Backspace or the two Enter keys, so the
    // mapping cannot be turned round.
    const Case cases[] = {
        {SDLK_ESCAPE, KeyCode::KEY_BACK},
        {SDLK_BACKSPACE, KeyCode::KEY_BACK},
        {SDLK_F1, KeyCode::KEY_MENU},
        {SDLK_a, KeyCode::KEY_A},
        {SDLK_z, KeyCode::KEY_Z},
        {SDLK_0, KeyCode::KEY_0},
        {SDLK_7, KeyCode::KEY_7},
        {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
        {SDLK_DOWN, KeyCode::KEY_DOWN_ARROW},
        {SDLK_SPACE, KeyCode::KEY_SPACE},
        {SDLK_RETURN, KeyCode::KEY_ENTER},
        {SDLK_KP_ENTER, KeyCode::KEY_ENTER},
        {SDLK_F5, KeyCode::KEY_F5},
    };
    for (const Case& c : cases) {
        pressed.clear();
        released.clear();
        key(SDL_KEYDOWN, c.sdl);
        // A held key is sent again with the repeat flag; the lists below must still have a single
        // entry.
        key(SDL_KEYDOWN, c.sdl, true);
        key(SDL_KEYUP, c.sdl);
        EXPECT_EQ(pressed, std::vector<KeyCode>{c.key}) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(released, std::vector<KeyCode>{c.key}) << SDL_GetKeyName(c.sdl);
    }
    pressed.clear();
    // A key without a mapping reaches no listener, not even as an unknown key.
    key(SDL_KEYDOWN, SDLK_F13);
    EXPECT_TRUE(pressed.empty());
}

TEST_F(SdlViewTest, LettersAreTheKeysWhereTheyStand) {
    // An AZERTY keyboard's "q" sits where the board's first column key A is.
    pressed.clear();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_q;
    // The scancode names the place on the keyboard by its US letter. For letters it wins over the
    // keycode, so this press is A and not Q.
    e.key.keysym.scancode = SDL_SCANCODE_A;
    view()->handleEvent(e);
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    view()->handleEvent(e);
    EXPECT_EQ(pressed, (std::vector<KeyCode>{KeyCode::KEY_A, KeyCode::KEY_BACK}));
    // The stored column keys of the board, left to right.
    EXPECT_EQ(static_cast<int>(SdlView::keyCodeFor(SDLK_a, SDL_SCANCODE_A)), 121);
    // Compared as numbers, because stored settings hold them: renumbering KeyCode would change the
    // keys that were saved.
    EXPECT_EQ(static_cast<int>(SdlView::keyCodeFor(SDLK_s, SDL_SCANCODE_S)), 139);
    EXPECT_EQ(static_cast<int>(SdlView::keyCodeFor(SDLK_d, SDL_SCANCODE_D)), 124);
    EXPECT_EQ(static_cast<int>(SdlView::keyCodeFor(SDLK_f, SDL_SCANCODE_F)), 126);
}

TEST_F(SdlViewTest, MinimisingSendsTheApplicationToTheBackgroundOnce) {
    CountingApp app;
    mouse(SDL_MOUSEBUTTONDOWN, 90, 160);
    window(SDL_WINDOWEVENT_MINIMIZED);
    // The second event finds the view already in the background, so it must not be reported again.
    window(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_EQ(app.background, 1);
    EXPECT_TRUE(view()->isInBackground());
    // The press and its cancellation; the second window event adds no other.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].phase, 'c') << "a touch held while the window goes away is cancelled";
    window(SDL_WINDOWEVENT_RESTORED);
    // The way back works alike: two events, one return to the foreground.
    window(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(app.foreground, 1);
    EXPECT_FALSE(view()->isInBackground());
}

// Minimised, hidden or out of focus: the player left the window, whatever else the event
// means; the game pauses a run on it.
TEST_F(SdlViewTest, LeavingTheWindowTellsTheApplication) {
    CountingApp app;
    // Adding 1 to this gives an id that is not the view's, for the row about another window.
    const uint32_t own = windowId();
    const struct {
        uint32_t windowId;
        Uint8 event;
        bool leaves;
    } cases[] = {
        {own, SDL_WINDOWEVENT_MINIMIZED, true},
        {own, SDL_WINDOWEVENT_HIDDEN, true},
        {own, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {own + 1, SDL_WINDOWEVENT_FOCUS_LOST, false}, // another window
        {own, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {own, SDL_WINDOWEVENT_RESTORED, false},
        {own, SDL_WINDOWEVENT_MOVED, false},
    };
    for (const auto& c : cases) {
        // Counted by difference, as the application lives through all rows. Unlike the background
        // count, each leaving event counts, even when the window is already minimised or hidden.
        const int before = app.left;
        window(c.event, 0, 0, c.windowId);
        EXPECT_EQ(app.left - before, c.leaves ? 1 : 0)
            << static_cast<int>(c.event) << " of window " << c.windowId;
    }
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    view()->handleEvent(background);
    // Three rows of the table plus this event, which carries no window id.
    EXPECT_EQ(app.left, 4);
    // A touch held as the focus goes is cancelled with it.
    window(SDL_WINDOWEVENT_RESTORED);
    seen.clear();
    mouse(SDL_MOUSEBUTTONDOWN, 90, 160);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].phase, 'c');
    EXPECT_EQ(app.left, 5);
}

TEST_F(SdlViewTest, ResizingTheWindowRefitsTheDesignArea) {
    // The design area keeps its shape: the scale is the smaller of 720 / 720 and 640 / 1280, so
    // 0.5. That gives 360 x 640, centred with (720 - 360) / 2 = 180 on each side.
    window(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 640);
    EXPECT_EQ(view()->getFrameSize(), Size(720, 640));
    EXPECT_EQ(view()->getViewPortRect(), Rect(180, 0, 360, 640));
    // The bottom left corner of the fitted area, not of the window, is the design's origin.
    mouse(SDL_MOUSEBUTTONDOWN, 180, 640);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].location, Vec2(0, 0));
}

TEST_F(SdlViewTest, QuittingEndsTheDirectorThroughTheEventQueue) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Pushed to the queue and not handed to the view, so the runner's own polling is tested too.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    stage->runner().step(1.0f / 60.0f); // polls the quit, the director ends at the next step
    stage->runner().step(1.0f / 60.0f);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_TRUE(view()->windowShouldClose());
    // Once the director has ended, none of the ten frames asked for is run.
    EXPECT_EQ(stage->runner().runFrames(10, 1.0f / 60.0f), 0u);
}

} // namespace
