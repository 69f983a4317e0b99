/*
 * Shows one language as a row with a tick, and turns a tap into a change of the interface
 * language. Each touch is judged in the row's own coordinates: it must start inside, stay inside
 * without drifting far up or down, and end inside. The tap does not touch the tick itself; the
 * language manager's notification comes back to each living row, and updateTick() compares the
 * row's language with the current one.
 */
#include "language/LanguageListItem.h"

#include "app/Names.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Label.h"

#include <cmath>
#include <new>

namespace {

const stagekit::Color3B kTextColour(108, 177, 192);
// Shares of the row's width: on a row 1000 wide the label starts at 47 and the tick sits at 936.
constexpr float kLabelX = 0.047f;
constexpr float kTickX = 0.936f;

} // namespace

LanguageListItem::LanguageListItem() {
    stagekit::NotificationCenter::getInstance()->addObserver(
        this, [this](stagekit::Ref*) { updateTick(); }, names::kLanguageNotification);
}

LanguageListItem::~LanguageListItem() {
    // The observer's lambda holds a bare `this`, so it must go before the row does, or the next
    // language change would call into a destroyed row.
    stagekit::NotificationCenter::getInstance()->removeObserver(this, names::kLanguageNotification);
}

LanguageListItem* LanguageListItem::create(LanguageType type, const std::string& displayName) {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) LanguageListItem(),
        [&](LanguageListItem* item) { return item->initWithLanguage(type, displayName); });
}

bool LanguageListItem::initWithLanguage(LanguageType type, const std::string& displayName) {
    _languageType = type;
    _languageDisplayName = displayName;
    if (!initWithFile(kBackground))
        return false;
    const stagekit::Size& size = getContentSize();

    // The font is that of the row's own language, not of the current one, so that each name can be
    // drawn in its own script.
    _label = stagekit::Label::createWithTTF(
        displayName, MultiLanguageManager::getInstance()->getLanguageFont(type), kFontSize,
        stagekit::Size::kZero, stagekit::TextHAlignment::CENTER, stagekit::TextVAlignment::TOP);
    _label->setAnchorPoint(stagekit::Vec2(0.0f, 0.5f));
    _label->setPosition(kLabelX * size.width, 0.5f * size.height);
    _label->setTextColor(stagekit::Color4B(kTextColour, 255));
    addChild(_label);

    _tick = stagekit::Sprite::createWithSpriteFrameName(kTickFrame);
    if (_tick) {
        _tick->setPosition(kTickX * size.width, 0.5f * size.height);
        addChild(_tick);
    }
    // The notification reports only later changes, so the first state of the tick has to be set
    // here.
    updateTick();

    auto* listener = stagekit::EventListenerTouchOneByOne::create();
    // The touch must also reach the list behind the row, or a drag that starts on a row could not
    // scroll it.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](stagekit::Touch* touch, stagekit::Event*) {
        return onTouchBegan(touch);
    };
    listener->onTouchMoved = [this](stagekit::Touch* touch, stagekit::Event*) {
        onTouchMoved(touch);
    };
    listener->onTouchEnded = [this](stagekit::Touch* touch, stagekit::Event*) {
        onTouchEnded(touch);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void LanguageListItem::updateView(LanguageType type, const std::string& displayName) {
    _languageType = type;
    _languageDisplayName = displayName;
    _label->setString(displayName);
    // Must follow the new _languageType, since the tick depends on it; a recycled row would
    // otherwise keep the tick state of its former language.
    updateTick();
}

void LanguageListItem::updateTick() {
    if (_tick)
        _tick->setVisible(_languageType ==
                          MultiLanguageManager::getInstance()->getCurLanguageType());
}

bool LanguageListItem::isInside(const stagekit::Vec2& point) const {
    const stagekit::Size& size = getContentSize();
    return stagekit::Rect(0, 0, size.width, size.height).containsPoint(point);
}

bool LanguageListItem::onTouchBegan(stagekit::Touch* touch) {
    _touchDownPoint = convertToNodeSpace(touch->getLocation());
    if (!isInside(_touchDownPoint))
        return false;
    // Clears what an earlier touch left behind. A touch refused above gets no move or end call, so
    // it needs no reset.
    _cancelled = false;
    return true;
}

void LanguageListItem::onTouchMoved(stagekit::Touch* touch) {
    if (_cancelled)
        return;
    const stagekit::Vec2 point = convertToNodeSpace(touch->getLocation());
    // Only vertical drift counts: down at y 30, a move to 35 is still a tap and one to 36 is not.
    // Sideways movement cancels only by leaving the row. Once cancelled, a touch stays so even if
    // it comes back.
    if (!isInside(point) || std::fabs(point.y - _touchDownPoint.y) > kTapSlop)
        _cancelled = true;
}

void LanguageListItem::onTouchEnded(stagekit::Touch* touch) {
    if (_cancelled || !isInside(convertToNodeSpace(touch->getLocation())))
        return;
    SongManager::getInstance()->playClickEffect();
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    // Tapping the current language still clicks but skips the reload and the notification.
    if (_languageType != languages->getCurLanguageType())
        languages->changeLanguage(_languageType);
}
