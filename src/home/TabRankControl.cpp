/*
 * Draws a bar of three tabs and turns a tap on one of them into a rank type. The segment index
 * doubles as the SONG_RANK_TYPE value, so pictures, labels and touches share one number. init()
 * takes the bar's size from the background frame, adds the touch listener and has initView() lay
 * out the parts, which ends in updateRankType() marking the current tab. A touch is judged from
 * onTouchBegan() on and takes effect in onTouchEnded(), which runs the select callback.
 */
#include "home/TabRankControl.h"

#include "app/Names.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/NodeTouchListener.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/SpriteFrameCache.h"

#include <algorithm>
#include <new>

namespace {

const char* const kBackground = "rank/bg.png";
const char* const kSplit = "rank/split.png";
// This table and the label keys are indexed by segment from left to right, and so by rank type;
// their order must match the enum.
const char* const kHighlights[TabRankControl::kSegmentCount] = {"rank/left.png", "rank/center.png",
                                                                "rank/right.png"};
const char* const kLabelKeys[TabRankControl::kSegmentCount] = {
    "song_category_level", "song_category_paid", "song_category_favourite"};
const stagekit::Color3B kSelectedColour(255, 255, 255);
const stagekit::Color3B kOtherColour(255, 106, 170);
constexpr float kLabelSize = 32.0f;
// Room each label leaves to its segment's edges: the rounded ends and the dividers stay clear.
constexpr float kLabelMargin = 44.0f;

// create() replaces a type outside this range with SONG_RANK_LEVEL, while updateRankType() ignores
// it and keeps the current one.
bool isRankType(int type) {
    return type >= SONG_RANK_LEVEL && type <= SONG_RANK_FAVOURITE;
}

} // namespace

TabRankControl::TabRankControl() {
    stagekit::NotificationCenter::getInstance()->addObserver(
        this, [this](stagekit::Ref*) { relocalise(); }, names::kLanguageNotification);
}

TabRankControl::~TabRankControl() {
    stagekit::NotificationCenter::getInstance()->removeObserver(this, names::kLanguageNotification);
    lum_RemoveTouchListener(this, _touchListener);
}

TabRankControl* TabRankControl::create(SONG_RANK_TYPE type) {
    auto* control = new (std::nothrow) TabRankControl();
    if (control)
        control->_rankType = isRankType(type) ? type : SONG_RANK_LEVEL;
    return stagekit::autoreleaseIfInitialised(
        control, [](TabRankControl* object) { return object->init(); });
}

bool TabRankControl::init() {
    stagekit::SpriteFrame* frame =
        stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(kBackground);
    if (!frame || !initWithSpriteFrame(frame))
        return false;
    if (!_touchListener)
        _touchListener =
            lum_AddTouchListener(this, true, &TabRankControl::onTouchBegan,
                                 &TabRankControl::onTouchMoved, &TabRankControl::onTouchEnded);
    initView();
    return true;
}

void TabRankControl::initView() {
    const stagekit::Size size = getContentSize();
    const float w = size.width;
    const float h = size.height;
    const std::string font = MultiLanguageManager::getInstance()->getLanguageTitleFont();
    // The highlights hang from the top edge: the outer two sit flush in their corners, the middle
    // one is centred, one unit to the left.
    const stagekit::Vec2 anchors[kSegmentCount] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}};
    const stagekit::Vec2 positions[kSegmentCount] = {{0.0f, h}, {w / 2 - 1, h}, {w, h}};

    for (int k = 0; k < kSegmentCount; ++k) {
        stagekit::Sprite* highlight = stagekit::Sprite::createWithSpriteFrameName(kHighlights[k]);
        // Used when the picture is missing: the middle of an equal third, so a bar 600 wide gives
        // 100, 300 and 500. With a picture the label is centred on that instead.
        stagekit::Vec2 centre(w * (k + 0.5f) / kSegmentCount, h / 2);
        if (highlight) {
            highlight->setAnchorPoint(anchors[k]);
            highlight->setPosition(positions[k]);
            addChild(highlight);
            const stagekit::Rect box = highlight->getBoundingBox();
            centre = stagekit::Vec2(box.getMidX(), box.getMidY());
        }
        _highlights[k] = highlight;

        stagekit::Label* label =
            stagekit::Label::createWithTTF(getLocalString(kLabelKeys[k]), font, kLabelSize,
                                           stagekit::Size::kZero, stagekit::TextHAlignment::CENTER);
        if (label) {
            label->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
            label->setPosition(centre);
            addChild(label, 1);
        }
        _labels[k] = label;
        fitLabel(k);
    }
    // Must wait until each label has been fitted, since it takes the smallest of the fitted sizes.
    evenLabelSizes();

    for (int k = 1; k < kSegmentCount; ++k) {
        stagekit::Sprite* split = stagekit::Sprite::createWithSpriteFrameName(kSplit);
        if (!split)
            continue;
        split->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        split->setPosition(w * k / kSegmentCount, h / 2);
        addChild(split);
    }

    updateRankType(_rankType);
}

// Changes the stored type and the look without running the select callback, so an owner can set
// the tab without being called back.
void TabRankControl::updateRankType(SONG_RANK_TYPE type) {
    if (!isRankType(type))
        return;
    _rankType = type;
    for (int k = 0; k < kSegmentCount; ++k) {
        const bool selected = k == type;
        if (_highlights[k])
            _highlights[k]->setVisible(selected);
        if (_labels[k])
            _labels[k]->setTextColor(
                stagekit::Color4B(selected ? kSelectedColour : kOtherColour, 255));
    }
}

int TabRankControl::segmentAt(const stagekit::Vec2& point) const {
    const float width = getContentSize().width;
    if (width <= 0.0f)
        return 0;
    // With three tabs in a width of 600, x = 250 gives 1.25 and so tab 1. The right edge, x = 600,
    // gives 3, which the clamp brings back to 2.
    const int segment = static_cast<int>(point.x * kSegmentCount / width);
    return std::clamp(segment, 0, kSegmentCount - 1);
}

void TabRankControl::relocalise() {
    const std::string font = MultiLanguageManager::getInstance()->getLanguageTitleFont();
    for (int k = 0; k < kSegmentCount; ++k) {
        if (!_labels[k])
            continue;
        _labels[k]->setSystemFontName(font);
        _labels[k]->setString(getLocalString(kLabelKeys[k]));
        // Fitting starts from the full size again, so a label can also grow back when the new text
        // is shorter.
        fitLabel(k);
    }
    evenLabelSizes();
}

// Gives the labels one common size: fitted sizes of 32, 26 and 30 all become 26. Going down to the
// smallest keeps the others within their room.
void TabRankControl::evenLabelSizes() {
    float common = kLabelSize;
    for (stagekit::Label* label : _labels)
        if (label)
            common = std::min(common, label->getSystemFontSize());
    for (stagekit::Label* label : _labels)
        if (label)
            label->setSystemFontSize(common);
}

void TabRankControl::fitLabel(int k) {
    if (!_labels[k])
        return;
    _labels[k]->setSystemFontSize(kLabelSize);
    const float room = _highlights[k] ? _highlights[k]->getBoundingBox().size.width
                                      : getContentSize().width / kSegmentCount;
    // The label is centred in its segment, so the margin is split between both sides: a highlight
    // 200 wide leaves 156 for the text and 22 on each side.
    lum_FitLabelWidth(_labels[k], room - kLabelMargin);
}

bool TabRankControl::onTouchBegan(stagekit::Touch* touch, stagekit::Event*) {
    const stagekit::Vec2 point = convertTouchToNodeSpace(touch);
    const stagekit::Size& size = getContentSize();
    if (!stagekit::Rect(0, 0, size.width, size.height).containsPoint(point))
        return false;
    _touchedSegment = segmentAt(point);
    _cancelled = false;
    return true;
}

// Leaving the tab where the touch began cancels the touch for good; coming back to it does not
// revive it.
void TabRankControl::onTouchMoved(stagekit::Touch* touch, stagekit::Event*) {
    if (_cancelled)
        return;
    const stagekit::Vec2 point = convertTouchToNodeSpace(touch);
    const stagekit::Size& size = getContentSize();
    if (!stagekit::Rect(0, 0, size.width, size.height).containsPoint(point) ||
        segmentAt(point) != _touchedSegment)
        _cancelled = true;
}

void TabRankControl::onTouchEnded(stagekit::Touch*, stagekit::Event*) {
    if (_cancelled)
        return;
    if (_touchedSegment != _rankType)
        updateRankType(static_cast<SONG_RANK_TYPE>(_touchedSegment));
    // Runs for a tap on the tab already selected too, so the owner can refresh its list that way.
    // _rankType is updated before, so the callback gets the new type.
    if (_selectCallback)
        _selectCallback(this, _rankType);
    SongManager::getInstance()->playClickEffect();
}
