/*
 * Plays a pretend video made of coloured layers and labels. startLoad arms a one-shot timer that
 * sets _loaded; show uses that up, builds the picture and starts the per-frame update, which
 * counts _elapsed until finish takes the picture down, reports the outcome and starts the next
 * load. Visibility is the playing state: isShowing reads it, and touches, update and
 * getSecondsLeft depend on it. The pointers into the picture are set by build and cleared by
 * finish, so they may be used only between the two.
 */
#include "host/common/RewardedVideo.h"

#include "host/common/HostStyle.h"
#include "host/common/RewardedVideoTexts.h"

#include "stagekit/actions/ActionInterval.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerScroll.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"

#include <algorithm>
#include <cmath>

using namespace stagekit;

namespace {

// Names the load timer, so that setAvailable can cancel what startLoad scheduled.
const char* const kLoadKey = "rewarded_video_load";

LayerColor* box(const Color4B& color, float width, float height, const Vec2& centre) {
    LayerColor* layer = LayerColor::create(color, width, height);
    // A layer is placed by its lower left corner: centre 100 and width 40 put it at 80.
    layer->setPosition(centre.x - width / 2, centre.y - height / 2);
    return layer;
}

Label* text(const std::string& string, float size, const Color4B& color, const char* font) {
    Label* label = Label::createWithTTF(string, font, size);
    label->setTextColor(color);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    return label;
}

} // namespace

const char* toString(RewardedVideo::Outcome outcome) {
    switch (outcome) {
    case RewardedVideo::Outcome::VIEWED:
        return "viewed";
    case RewardedVideo::Outcome::CLICKED:
        return "clicked";
    case RewardedVideo::Outcome::CANCELED:
        return "canceled";
    }
    return "";
}

bool RewardedVideo::init() {
    if (!Node::init())
        return false;
    // Hidden from the start, since a visible node counts as a playing video.
    setVisible(false);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Only reached while shown: a hidden node's listeners hear nothing.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    // A touch can begin during the video and end after it has finished, so the state is asked
    // again here.
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        if (!isShowing())
            return;
        // The touch must start and end on the same area, so sliding onto the button or off it is
        // no press.
        if (hits(_closeButton, touch->getStartLocation()) &&
            hits(_closeButton, touch->getLocation()))
            finish(Outcome::CANCELED);
        else if (hits(_clickArea, touch->getStartLocation()) &&
                 hits(_clickArea, touch->getLocation()))
            report(Outcome::CLICKED);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerScroll::createSwallowing(), this);
    return true;
}

void RewardedVideo::setAvailable(bool available) {
    // Turning videos off drops a ready one and a pending load, but one already playing runs on.
    // Turning them on loads nothing by itself; that takes a startLoad.
    _available = available;
    if (!available) {
        _loaded = false;
        _loading = false;
        unschedule(kLoadKey);
    }
}

void RewardedVideo::startLoad() {
    // A repeated call during loading does not restart the wait.
    if (!_available || _loaded || _loading)
        return;
    _loading = true;
    scheduleOnce(
        [this](float) {
            _loading = false;
            _loaded = _available;
        },
        kLoadSeconds, kLoadKey);
}

void RewardedVideo::show() {
    if (isShowing())
        return;
    // The report is made from inside show, so the callback has run before show returns. A load in
    // progress is not disturbed.
    if (!_loaded) {
        report(Outcome::CANCELED);
        return;
    }
    // One load pays for one show.
    _loaded = false;
    _elapsed = 0.0f;
    build();
    setVisible(true);
    scheduleUpdate();
    // build leaves the countdown empty; this fills it in before the first frame, with 5 seconds
    // left.
    update(0.0f);
}

float RewardedVideo::getSecondsLeft() const {
    return isShowing() ? std::max(0.0f, kVideoSeconds - _elapsed) : 0.0f;
}

void RewardedVideo::update(float dt) {
    if (!isShowing())
        return;
    _elapsed += dt;
    if (_elapsed >= kVideoSeconds) {
        // finish has cleared _countdown and _progress, so the lines below must not run after it.
        finish(Outcome::VIEWED);
        return;
    }
    // Rounded up: 4.2 seconds left show as 5 and 0.3 as 1, so 0 is not shown while the video runs.
    const int seconds = static_cast<int>(std::ceil(kVideoSeconds - _elapsed));
    _countdown->setString(RewardedVideoTexts::forLocale(_locale).countdownFor(seconds));
    // After 2.5 of 5 seconds the bar is half of _progressWidth.
    _progress->changeWidth(_progressWidth * std::min(1.0f, _elapsed / kVideoSeconds));
}

void RewardedVideo::finish(Outcome outcome) {
    unscheduleUpdate();
    setVisible(false);
    // These pointers all lead into _content, so they are cleared along with it; hits then treats
    // the null areas as missed.
    if (_content) {
        _content->removeFromParent();
        _content = nullptr;
        _closeButton = _clickArea = nullptr;
        _countdown = nullptr;
        _progress = nullptr;
    }
    // Reported after hiding and clearing, so the callback already finds isShowing false.
    report(outcome);
    // Like a video service, get the next one ready.
    startLoad();
}

void RewardedVideo::report(Outcome outcome) {
    if (_outcome) {
        // Calls a copy, so a callback that sets a new one does not destroy the function it is
        // running in.
        OutcomeCallback call = _outcome;
        call(outcome);
    }
}

bool RewardedVideo::hits(Node* node, const Vec2& worldPoint) {
    if (!node)
        return false;
    // In the node's own space its area runs from 0 to its content size, wherever it sits on
    // screen. Points on the edge count as hits.
    const Vec2 local = node->convertToNodeSpace(worldPoint);
    const Size& size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void RewardedVideo::build() {
    if (_content)
        _content->removeFromParent();
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    // Sizes are given for a 720 by 1280 area and scaled by the tighter side: 1080 by 1920 gives
    // 1.5, while 1440 by 1280 gives 1, so text and buttons do not outgrow the height.
    const float unit = std::min(visible.width / 720.0f, visible.height / 1280.0f);
    const float w = visible.width, h = visible.height;
    const Vec2 centre(origin.x + w / 2, origin.y + h / 2);

    _content = Node::create();
    addChild(_content);
    // The scrim covers the margins of a window wider or taller than the game's area too.
    const GLView* view = director->getOpenGLView();
    // Without a view the visible area is covered instead.
    const Rect window = view ? view->getWindowRect() : Rect(origin, visible);
    LayerColor* scrim =
        LayerColor::create(host_style::SCRIM, window.size.width, window.size.height);
    scrim->setPosition(window.origin);
    _content->addChild(scrim);

    // The "video": a screen with a few shapes moving about.
    const float screenW = w * 0.86f, screenH = screenW * 9.0f / 16.0f;
    const Vec2 screenCentre(centre.x, centre.y + h * 0.08f);
    LayerColor* screen = box(Color4B(30, 60, 110, 255), screenW, screenH, screenCentre);
    screen->setCascadeColorEnabled(false); // the shapes keep their own colours
    _content->addChild(screen);
    const Color4B shapeColours[] = {Color4B(255, 120, 80, 255), Color4B(90, 220, 140, 255),
                                    Color4B(250, 220, 90, 255)};
    for (int i = 0; i < 3; ++i) {
        const float side = screenH * 0.22f;
        LayerColor* shape = LayerColor::create(shapeColours[i], side, side);
        shape->setPosition(screenW * (0.1f + 0.3f * i), screenH * (0.2f + 0.25f * i));
        // The first shape goes right, the others left, so none leaves the screen.
        const float travel = screenW * 0.5f * (i == 0 ? 1.0f : -1.0f) * (i == 1 ? 0.5f : 1.0f);
        // In parts of the screen's width, the left edges run from 0.1 to 0.6, 0.4 to 0.15 and 0.7
        // to 0.2. Both legs are equal and opposite, so the loop does not drift.
        auto* there = MoveBy::create(1.2f + 0.3f * i, Vec2(travel, 0));
        auto* back = MoveBy::create(1.2f + 0.3f * i, Vec2(-travel, 0));
        shape->runAction(RepeatForever::create(Sequence::create(there, back)));
        screen->addChild(shape);
    }
    const RewardedVideoTexts& words = RewardedVideoTexts::forLocale(_locale);
    Label* title = text(words.title, 44 * unit, Color4B::kWhite, host_style::kBoldFont);
    title->setPosition(screenCentre.x, screenCentre.y + screenH / 2 + 70 * unit);
    _content->addChild(title);
    Label* note = text(words.note, 24 * unit, Color4B(200, 200, 210, 255), host_style::kFont);
    note->setPosition(screenCentre.x, screenCentre.y + screenH / 2 + 25 * unit);
    _content->addChild(note);

    // Playback progress under the screen.
    _progressWidth = screenW;
    const float barY = screenCentre.y - screenH / 2 - 14 * unit;
    LayerColor* track = box(Color4B(70, 70, 80, 255), screenW, 8 * unit, Vec2(centre.x, barY));
    _content->addChild(track);
    _progress = LayerColor::create(host_style::ACCENT, 0, 8 * unit);
    // Shares the track's lower left corner, so the bar grows to the right as update widens it.
    _progress->setPosition(track->getPosition());
    _content->addChild(_progress);
    _countdown = text("", 34 * unit, host_style::ACCENT, host_style::kBoldFont);
    _countdown->setPosition(centre.x, barY - 50 * unit);
    _content->addChild(_countdown);

    // The advertiser's area: a click is reported and the video goes on.
    const Vec2 clickCentre(centre.x, origin.y + h * 0.2f);
    // Only a picture: taps are found by the listener through hits, so the label on top does not
    // get in the way.
    _clickArea = box(Color4B(0, 150, 110, 255), w * 0.6f, 90 * unit, clickCentre);
    _content->addChild(_clickArea);
    Label* learn = text(words.learnMore, 34 * unit, Color4B::kWhite, host_style::kBoldFont);
    learn->setPosition(clickCentre);
    _content->addChild(learn);

    // Close, in the top right corner.
    const float closeSide = 84 * unit;
    // The centre lies 0.8 of a side from both edges, which leaves a gap of 0.3: 25.2 for a button
    // of 84.
    const Vec2 closeCentre(origin.x + w - closeSide * 0.8f, origin.y + h - closeSide * 0.8f);
    _closeButton = box(host_style::BUTTON, closeSide, closeSide, closeCentre);
    _content->addChild(_closeButton);
    Label* cross = text("X", 44 * unit, Color4B::kWhite, host_style::kBoldFont);
    cross->setPosition(closeCentre);
    _content->addChild(cross);
}
