/*
 * Builds the bar once and then keeps its numbers in step with GameData. The constructor subscribes
 * three handlers to the notification centre. Each handler reads the level or the diamond count
 * afresh from GameData and uses the notification's payload, if any, just for the amount that
 * floats up beside a counter. Whoever posts a notification must therefore have changed GameData
 * first. The floating amounts are labels that remove themselves, while the two buttons put dialogs
 * on the running scene.
 */
#include "home/TopLevelLayer.h"

#include "app/GameConfig.h"
#include "app/Names.h"
#include "data/GameData.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "guilib/Classes/gui/lumUIProgressBar.h"
#include "home/LevelDialog.h"
#include "home/PurchaseDialog.h"
#include "song/SongManager.h"

#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/base/Integer.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Scene.h"

#include <new>

using stagekit::Label;
using stagekit::Ref;
using stagekit::Size;
using stagekit::Vec2;

namespace {

constexpr int kFullProgressLevel = 99;
constexpr float kPopScale = 1.0f;
constexpr float kRestScale = 0.9f;
constexpr float kPopSeconds = 0.1f;
constexpr float kFloatScale = 0.7f;
constexpr float kFloatDrop = 30.0f;
constexpr float kFloatRise = 10.0f;
// The rise ends half a second before the life does, so the amount stands still for its last 0.5 s.
constexpr float kFloatRiseSeconds = 1.0f;
constexpr float kFloatLifeSeconds = 1.5f;

// The payload of a notification that carries a number; null when there is none.
const stagekit::Integer* amountOf(Ref* object) {
    // A payload of another type gives null just as a missing one does, so the handlers treat both
    // as no amount.
    return dynamic_cast<const stagekit::Integer*>(object);
}

Label* createDigits(const std::string& text) {
    // The atlas maps characters by their distance from the first one, '.': '/' is the second cell
    // and '0' the third. Null when the label can't be made, which is why both counters are checked
    // before use.
    Label* label =
        Label::createWithCharMap(TopLevelLayer::kDigitAtlas, TopLevelLayer::kDigitWidth,
                                 TopLevelLayer::kDigitHeight, TopLevelLayer::kDigitFirst);
    if (label) {
        label->setAnchorPoint(Vec2::kAnchorMiddle);
        label->setString(text);
    }
    return label;
}

// Opens `dialog` above everything on the running scene under `name`.
void addDialog(stagekit::Node* dialog, const char* name) {
    stagekit::Scene* scene = stagekit::Director::getInstance()->getRunningScene();
    // Without a running scene the dialog is simply not shown.
    if (!dialog || !scene)
        return;
    dialog->setName(name);
    scene->addChild(dialog, names::kDialogZOrder);
}

} // namespace

TopLevelLayer* TopLevelLayer::create(const Size& size) {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) TopLevelLayer(),
        [&size](TopLevelLayer* layer) { return layer->initWithSize(size); });
}

TopLevelLayer::TopLevelLayer() {
    auto* centre = stagekit::NotificationCenter::getInstance();
    // The observers are in place before the view is built, so a handler may run while the bar and
    // labels are still null; the handlers check for that. The lambdas hold a plain pointer to this
    // layer, so they must be removed before it is gone.
    centre->addObserver(
        this, [this](Ref* object) { onDiamondUpdated(object); }, names::kUpdateNotification);
    centre->addObserver(
        this, [this](Ref* object) { onDiamondUpdatedAni(object); }, names::kUpdateAniNotification);
    centre->addObserver(
        this, [this](Ref* object) { onLvUpdated(object); }, names::kXPNotification);
}

TopLevelLayer::~TopLevelLayer() {
    stagekit::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool TopLevelLayer::initWithSize(const Size& size) {
    if (!Layer::init())
        return false;
    // Must precede initView, which takes all its positions from the content size.
    setContentSize(size);
    initView();
    return true;
}

void TopLevelLayer::initView() {
    const float w = getContentSize().width;
    // The bar is laid out on its own height, so it stays whole inside a shorter layer too.
    const float top = getContentSize().height;
    const float mid = top / 2;

    stagekit::Sprite* bg = lum_CreateSprite("img/home/top/bg.png");
    bg->setScaleX(GameConfig::getInstance()->getBgScale());
    // Anchored at its top centre, the background hangs from the layer's top edge and widens
    // equally to both sides.
    bg->setAnchorPoint(Vec2(0.5f, 1.0f));
    bg->setPosition(w / 2, top);
    addChild(bg);

    _progressBar =
        lumUIProgressBar::create("img/home/top/item_front.png", "img/home/top/item_bg.png");
    // Kept because the diamond half is laid out with the same width further down.
    _progressWidth = _progressBar->getContentSize().width;
    _progressBar->setAnchorPoint(Vec2(1.0f, 0.5f));
    // The two halves keep 25 clear on each side of the centre: in a layer 640 wide the bar ends at
    // x = 295 and the diamond icon starts at 345.
    _progressBar->setPosition(w / 2 - 25, mid);
    _progressBar->setPercentage(levelProgressPercentage());
    addChild(_progressBar);
    const Vec2 progressAt = _progressBar->getPosition();

    _levelLabel = createDigits(std::to_string(GameData::getInstance()->getLevelNum()));
    if (_levelLabel) {
        // The bar is anchored at its right edge, so half its width to the left is its middle.
        _levelLabel->setPosition(progressAt.x - _progressWidth / 2, mid);
        addChild(_levelLabel);
    }

    MySprite* levelButton = MySprite::create(
        "img/home/top/item_layout.png", [this](Ref* sender) { onLevelClicked(sender); },
        CLICK_EFFECT_NONE);
    levelButton->setAnchorPoint(Vec2(1.0f, 0.5f));
    // Same anchor and position as the bar, so the button frames it and takes the taps meant for
    // it.
    levelButton->setPosition(progressAt);
    addChild(levelButton);

    stagekit::Sprite* badge = lum_CreateSprite("top/lv.png");
    badge->setAnchorPoint(Vec2(1.0f, 0.5f));
    badge->setPosition(progressAt.x - _progressWidth - 10, mid);
    addChild(badge);

    stagekit::Sprite* icon = lum_CreateSprite("top/diamond.png");
    icon->setAnchorPoint(Vec2(0.0f, 0.5f));
    icon->setPosition(w / 2 + 25, mid);
    addChild(icon);

    MySprite* diamondButton = MySprite::create(
        "img/home/top/item_bg.png", [this](Ref* sender) { onDiamondClicked(sender); },
        CLICK_EFFECT_NONE);
    diamondButton->setTouchAreaSizeScale(1.0f, 2.0f);
    diamondButton->setAnchorPoint(Vec2(0.0f, 0.5f));
    // The icon is anchored at its left edge, so its x plus its width is its right edge; the button
    // starts 10 beyond that.
    diamondButton->setPosition(icon->getPositionX() + icon->getContentSize().width + 10, mid);
    addChild(diamondButton);
    const Vec2 buttonAt = diamondButton->getPosition();

    for (const char* picture : {"img/home/top/item_mid.png", "img/home/top/item_layout.png"}) {
        stagekit::Sprite* layer = lum_CreateSprite(picture);
        layer->setAnchorPoint(Vec2(0.0f, 0.5f));
        layer->setPosition(buttonAt);
        addChild(layer);
    }

    _diamondLabel = createDigits("");
    if (_diamondLabel) {
        // The rest scale of the pop, so the counter looks the same before and after one.
        _diamondLabel->setScale(kRestScale);
        _diamondLabel->setPosition(buttonAt.x + _progressWidth / 2, mid);
        addChild(_diamondLabel);
    }
    // Fills in the empty counter, so it has to come after the label is created; without a label
    // the call does nothing.
    updateDiamond(false);

    stagekit::Sprite* plus = lum_CreateSprite("top/plus.png");
    plus->setAnchorPoint(Vec2::kAnchorMiddle);
    plus->setPosition(buttonAt.x + _progressWidth - 20, mid);
    addChild(plus);
}

float TopLevelLayer::levelProgressPercentage() {
    GameData* data = GameData::getInstance();
    // Tested before the experience is read, so the last levels need no valid span.
    if (data->getLevelNum() >= kFullProgressLevel)
        return 100.0f;
    const int total = data->getNextLevelTotalXP();
    // An empty span would divide by zero, so it counts as no progress. Otherwise 30 earned of 120
    // gives 30 * 100 / 120 = 25.
    if (total <= 0)
        return 0.0f;
    return static_cast<float>(data->getNextLevelCurrentXP()) * 100.0f / static_cast<float>(total);
}

std::string TopLevelLayer::signedAmountText(int amount) {
    // Widened first: the negation of the lowest int does not fit in an int.
    const long long value = amount;
    // The glyph is a char put in front of the digits. The lowest int gives "/2147483648", and 0
    // takes the plus branch as ".0".
    return value < 0 ? kMinusGlyph + std::to_string(-value) : kPlusGlyph + std::to_string(value);
}

void TopLevelLayer::updateDiamond(bool animate) {
    if (!_diamondLabel)
        return;
    _diamondLabel->setString(std::to_string(GameData::getInstance()->getDiamondNum()));
    // Both steps scale to fixed sizes, not by a factor, so repeated pops end at the rest scale and
    // do not drift.
    if (animate)
        _diamondLabel->runAction(
            stagekit::Sequence::create(stagekit::ScaleTo::create(kPopSeconds, kPopScale),
                                       stagekit::ScaleTo::create(kPopSeconds, kRestScale)));
}

void TopLevelLayer::onDiamondUpdated(Ref*) {
    updateDiamond(false);
}

void TopLevelLayer::onDiamondUpdatedAni(Ref* object) {
    // The counter pops even when the payload is missing or zero; just the floating amount depends
    // on it.
    updateDiamond(true);
    const stagekit::Integer* amount = amountOf(object);
    if (amount && amount->getValue() != 0)
        floatAmount(_diamondLabel, amount->getValue());
}

void TopLevelLayer::onLvUpdated(Ref* object) {
    if (_progressBar)
        _progressBar->setPercentage(levelProgressPercentage());
    if (_levelLabel)
        _levelLabel->setString(std::to_string(GameData::getInstance()->getLevelNum()));
    if (const stagekit::Integer* amount = amountOf(object))
        floatAmount(_levelLabel, amount->getValue());
}

void TopLevelLayer::floatAmount(Label* anchor, int amount) {
    // A bar under a pushed scene would keep its labels paused until it is back, and then send
    // every run's amounts up at once; the counters themselves are already right.
    if (!anchor || !anchor->getParent() || !isRunning())
        return;
    Label* label = createDigits(signedAmountText(amount));
    if (!label)
        return;
    label->setScale(kFloatScale);
    // Starts 30 below the anchor and rises 10, so it comes to rest 20 below it. The label goes
    // into the anchor's parent because these coordinates are in that parent's space.
    label->setPosition(anchor->getPositionX(), anchor->getPositionY() - kFloatDrop);
    anchor->getParent()->addChild(label);
    // The two branches run side by side, so the 1.5 s count from the start of the rise. No member
    // keeps the label; removing itself is what ends it.
    label->runAction(stagekit::Spawn::create(
        stagekit::MoveBy::create(kFloatRiseSeconds, Vec2(0, kFloatRise)),
        stagekit::Sequence::create(stagekit::DelayTime::create(kFloatLifeSeconds),
                                   stagekit::RemoveSelf::create())));
}

void TopLevelLayer::onLevelClicked(Ref*) {
    // The click sounds before the dialog is made, so it is heard even if none can be opened.
    SongManager::getInstance()->playClickEffect();
    addDialog(LevelDialog::create(LEVEL_DIALOG_INFO), names::kLevelDialog);
}

void TopLevelLayer::onDiamondClicked(Ref*) {
    SongManager::getInstance()->playClickEffect();
    addDialog(PurchaseDialog::create(), names::kPurchaseDialog);
}
