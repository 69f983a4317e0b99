/*
 * Shows the themes as a sideways scrolling strip of icons with a marker on the current one, and
 * reports a tap on another. Building follows a fixed order: the background gives the height, a
 * measured icon gives the slot width, and both place the icons, the marker and the first scroll
 * offset. Each icon carries its theme type as its tag, which links a tap or a lookup back to the
 * theme. The strip does not change the theme itself but hands the type to the callback.
 */
#include "data/ThemeSelectSlider.h"

#include "app/CPlatformDelegate.h"
#include "app/GameConfig.h"
#include "data/ThemeManager.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/ui/ScrollView.h"

#include <new>
#include <string>

namespace {

const char* const kBackgroundFrame = "color/select_bg.png";
const char* const kMarkerFrame = "color/select_status.png";
// Every icon is as wide as the black one.
const char* const kMeasureTheme = "black";
const char* const kEventPrefix = "theme_select_";

std::string iconFrame(const std::string& theme) {
    return "color/icon_" + theme + ".png";
}

} // namespace

ThemeSelectSlider* ThemeSelectSlider::create() {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) ThemeSelectSlider(),
        [](ThemeSelectSlider* slider) { return slider->init(); });
}

ThemeSelectSlider::~ThemeSelectSlider() {
    // Null when init() stopped before making the listener. The release pairs with the retain()
    // there.
    if (_touchListener) {
        if (getEventDispatcher())
            getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

// The centre of slot `index`. With icons 100 wide, a gap of 20 and a margin of 10, slots 0 and 1
// are centred at 70 and 190; two themes make the content 260 wide, which leaves the same 70 on the
// right.
float ThemeSelectSlider::iconX(int index) const {
    return (_iconWidth + kIconGap) / 2.0f + kMargin + (_iconWidth + kIconGap) * index;
}

bool ThemeSelectSlider::init() {
    if (!stagekit::Node::init())
        return false;
    const float width = stagekit::Director::getInstance()->getWinSize().width;

    _background = lum_CreateSprite(kBackgroundFrame);
    const float bgScale = GameConfig::getInstance()->getBgScale();
    _background->setScale(bgScale);
    const float height = _background->getContentSize().height * bgScale;
    _background->setPosition(width * 0.5f, height * 0.5f);
    addChild(_background);
    setContentSize(stagekit::Size(width, height));

    _iconWidth = lum_CreateSprite(iconFrame(kMeasureTheme))->getContentSize().width;
    const std::vector<ThemeModel*>& themes = ThemeManager::getInstance()->getThemeList();
    const THEME_TYPE current = ThemeManager::getInstance()->getCurrentThemeType();

    stagekit::Node* content = stagekit::Node::create();
    content->setContentSize(stagekit::Size(
        static_cast<float>(themes.size()) * (_iconWidth + kIconGap) + 2.0f * kMargin, height));
    int currentIndex = -1;
    float iconHeight = 0.0f;
    for (size_t i = 0; i < themes.size(); ++i) {
        const THEME_TYPE type = themes[i]->getType();
        const char* text = themeTypeText(type);
        MySprite* icon = MySprite::createWithSpriteFrameName(
            iconFrame(text ? text : kMeasureTheme),
            [this](stagekit::Ref* sender) { onIconClicked(static_cast<MySprite*>(sender)); },
            CLICK_EFFECT_NONE);
        // Noted before the null check, so a theme without an icon still gets the marker on its
        // empty slot. The first theme of the type wins, as in getTheme().
        if (type == current && currentIndex < 0)
            currentIndex = static_cast<int>(i);
        if (!icon)
            continue;
        icon->setTag(type);
        // The strip scrolls sideways: a sideways drag is no tap, and the view must see it.
        icon->setIsSwallowTouch(false);
        icon->setIsSwallowVertical(false);
        icon->setPosition(iconX(static_cast<int>(i)), height * 0.5f);
        iconHeight = icon->getContentSize().height;
        content->addChild(icon);
    }

    _marker = lum_CreateSprite(kMarkerFrame);
    // With the anchor at the top middle, the marker's top edge meets the top of the icons.
    _marker->setAnchorPoint(stagekit::Vec2(0.5f, 1.0f));
    _marker->setPosition(iconX(currentIndex < 0 ? 0 : currentIndex),
                         height * 0.5f + iconHeight * 0.5f);
    _marker->setVisible(currentIndex >= 0);
    content->addChild(_marker, 1);

    _scrollView = stagekit::ScrollView::create(getContentSize(), content);
    _scrollView->setDirection(stagekit::ScrollView::Direction::HORIZONTAL);
    _scrollView->setContentSize(content->getContentSize());
    // Starts at the left while the marker is more than an icon's width from the right edge,
    // otherwise at the far end. In a 750 wide window with 100 wide icons, a marker at 640 stays
    // left and one at 660 goes to the end.
    if (_marker->getPositionX() < width - _iconWidth)
        _scrollView->setContentOffset(stagekit::Vec2::kZero);
    else
        _scrollView->setContentOffset(_scrollView->minContainerOffset());
    addChild(_scrollView);

    _touchListener = stagekit::EventListenerTouchOneByOne::create();
    _touchListener->retain();
    // Claims touches that begin within the strip, gaps included, so listeners behind it do not get
    // them.
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](stagekit::Touch* touch, stagekit::Event*) {
        const stagekit::Vec2 point = convertTouchToNodeSpace(touch);
        const stagekit::Size& size = getContentSize();
        return point.x >= 0.0f && point.x <= size.width && point.y >= 0.0f &&
               point.y <= size.height;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    return true;
}

void ThemeSelectSlider::setBgVisible(bool visible) {
    _background->setVisible(visible);
}

MySprite* ThemeSelectSlider::getIcon(THEME_TYPE type) const {
    // Casting a null child gives null, so a type without an icon returns null.
    return dynamic_cast<MySprite*>(_scrollView->getContainer()->getChildByTag(type));
}

void ThemeSelectSlider::onIconClicked(MySprite* icon) {
    const auto type = static_cast<THEME_TYPE>(icon->getTag());
    if (type == ThemeManager::getInstance()->getCurrentThemeType())
        return;
    _marker->setPositionX(icon->getPositionX());
    _marker->setVisible(true);
    // The callback has to make `type` current before it returns, because the event name below
    // takes its theme text from ThemeManager.
    if (_callback)
        _callback(type);
    CPlatformDelegate::getInstance()->doEventByName(kEventPrefix +
                                                    ThemeManager::getInstance()->getThemeStr());
}
