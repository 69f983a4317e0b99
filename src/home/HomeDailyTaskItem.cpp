/*
 * Shows the daily tasks as one row: a track with a marker for each task, the current task's name
 * and reward, and a play or a get button. initView builds the children once; updateView then works
 * out the state afresh from DailyTaskManager and writes it into them. It runs at the end of
 * initView, after a reward is collected and when the task notification arrives. The reward totals
 * it stores are what onGetCallback pays out, so the amounts shown and paid come from the same
 * fields.
 */
#include "home/HomeDailyTaskItem.h"

#include "app/Names.h"
#include "data/DailyTaskManager.h"
#include "data/DailyTaskModel.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "game/ItemBackground.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/TopLevelLayer.h"
#include "language/CStrinCfg.h"
#include "language/LocalLabel.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/base/Integer.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/SpriteFrame.h"

#include <climits>
#include <new>
#include <string>

namespace {

const char* const kCoinEffect = "audio/use_coin.mp3";
const stagekit::Vec2 kMiddleLeft(0.0f, 0.5f);
const stagekit::Vec2 kTrackPosition(145.0f, 130.0f);
const stagekit::Color3B kNameColour(252, 112, 159);
const stagekit::Color3B kXPColour(250, 102, 154);
const stagekit::Color3B kDiamondColour(255, 79, 153);
constexpr float kGiftX = 74.0f;
constexpr float kTextX = 135.0f;
constexpr float kNameY = 86.0f;
constexpr float kRewardY = 40.0f;
constexpr float kDiamondX = 290.0f;
constexpr float kIconGap = 8.0f;
constexpr float kButtonMargin = 12.0f;
constexpr float kPlayButtonY = 40.0f;
constexpr float kGetButtonY = 45.0f;
constexpr float kTextSize = 30.0f;

// The position is where the text starts, halfway up, because the anchor is the middle of the left
// edge.
stagekit::Label* makeLabel(const std::string& text, const std::string& font,
                           const stagekit::Vec2& position, const stagekit::Color3B& colour) {
    stagekit::Label* label = stagekit::Label::createWithTTF(text, font, kTextSize);
    if (label) {
        label->setAnchorPoint(kMiddleLeft);
        label->setPosition(position);
        label->setTextColor(stagekit::Color4B(colour, 255));
    }
    return label;
}

std::string timesText(int value) {
    return "x " + std::to_string(value);
}

// Accepts null because addButton can return no button.
void show(stagekit::Node* node, bool visible) {
    if (node)
        node->setVisible(visible);
}

// Shows the whole picture of an image file; a missing file leaves the marker as it was.
void showPicture(stagekit::Sprite* marker, const std::string& file) {
    // The rectangle uses the marker's present size, so a task's lit and unlit pictures must have
    // equal sizes to be shown whole.
    const stagekit::Size& size = marker->getContentSize();
    stagekit::SpriteFrame* frame =
        stagekit::SpriteFrame::create(file, stagekit::Rect(0, 0, size.width, size.height));
    if (frame && frame->getTexture())
        marker->setSpriteFrame(frame);
}

} // namespace

HomeDailyTaskItem::HomeDailyTaskItem() {
    stagekit::NotificationCenter* centre = stagekit::NotificationCenter::getInstance();
    // The handlers use children that initView makes, without testing most of them, so neither
    // notification may arrive before initView has run.
    centre->addObserver(
        this, [this](stagekit::Ref*) { onDailyTaskNotified(); }, names::kTaskNotification);
    centre->addObserver(
        this, [this](stagekit::Ref*) { relocalise(); }, names::kLanguageNotification);
}

HomeDailyTaskItem::~HomeDailyTaskItem() {
    // The observers capture this, so a notification after destruction would reach a dead object.
    // One call drops both of them, also when create fails in init.
    stagekit::NotificationCenter::getInstance()->removeAllObservers(this);
}

HomeDailyTaskItem* HomeDailyTaskItem::create(const stagekit::Size& size) {
    auto* item = new (std::nothrow) HomeDailyTaskItem();
    return stagekit::autoreleaseIfInitialised(item, [&size](HomeDailyTaskItem* object) {
        if (!object->init())
            return false;
        // The size must be set before initView, which places the children by it.
        object->setContentSize(size);
        object->initView();
        return true;
    });
}

bool HomeDailyTaskItem::init() {
    return stagekit::Sprite::init();
}

void HomeDailyTaskItem::initView() {
    const stagekit::Size size = getContentSize();
    const std::string font = MultiLanguageManager::getInstance()->getLanguageFont();
    create_9scale_item_bg(this);

    stagekit::Sprite* gift = lum_CreateSprite("home/gift_icon.png");
    gift->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    gift->setPosition(kGiftX, size.height / 2);
    addChild(gift);

    // Track, fill and markers are added in this order so that the fill covers the track and the
    // markers lie on top of both.
    _track = lum_CreateSprite("home/task_progress_bg.png");
    _track->setAnchorPoint(kMiddleLeft);
    _track->setPosition(kTrackPosition);
    if (_track->getContentSize().width > 0)
        _track->setScale(kTrackLength / _track->getContentSize().width);
    addChild(_track);

    _progressFill = lum_CreateSprite("home/task_progress.png");
    _progressFill->setAnchorPoint(kMiddleLeft);
    _progressFill->setPosition(_track->getPosition());
    addChild(_progressFill);

    // Markers run from the track's left end to its right end. Five tasks leave four gaps, so a
    // step is a quarter of kTrackLength and the fifth marker, at 4 steps, sits on the end.
    const stagekit::Vector<DailyTaskModel*>& tasks = DailyTaskManager::getInstance()->getTasks();
    // With fewer than two tasks there is no distance between markers.
    _step = tasks.size() > 1 ? kTrackLength / static_cast<float>(tasks.size() - 1) : 0.0f;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        stagekit::Sprite* marker = lum_CreateSprite(tasks.at(i)->getIconDisablePath());
        marker->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        marker->setPosition(_track->getPositionX() + static_cast<float>(i) * _step,
                            _track->getPositionY());
        addChild(marker);
        // Marker i belongs to task i; updateView relies on the two lists sharing this order.
        _markers.push_back(marker);
    }

    _nameLabel = makeLabel("", font, stagekit::Vec2(kTextX, kNameY), kNameColour);
    addChild(_nameLabel);

    _xpIcon = lum_CreateSprite("home/xp.png");
    _xpIcon->setAnchorPoint(kMiddleLeft);
    _xpIcon->setPosition(kTextX, kRewardY);
    addChild(_xpIcon);
    // The text starts after the icon's scaled width: an icon 40 wide at scale 1 puts it at 135 +
    // 40 + 8 = 183.
    _xpLabel = makeLabel(timesText(0), font,
                         stagekit::Vec2(_xpIcon->getPositionX() +
                                            _xpIcon->getContentSize().width * _xpIcon->getScaleX() +
                                            kIconGap,
                                        kRewardY),
                         kXPColour);
    addChild(_xpLabel);

    _diamondIcon = lum_CreateSprite("home/diamond_light.png");
    _diamondIcon->setAnchorPoint(kMiddleLeft);
    _diamondIcon->setPosition(kDiamondX, kRewardY);
    addChild(_diamondIcon);
    _diamondLabel = makeLabel(
        timesText(0), font,
        stagekit::Vec2(_diamondIcon->getPositionX() +
                           _diamondIcon->getContentSize().width * _diamondIcon->getScaleX() +
                           kIconGap,
                       kRewardY),
        kDiamondColour);
    addChild(_diamondLabel);

    // Both buttons take the same spot at the right edge, and updateView shows at most one of them.
    _playButton = addButton([this](stagekit::Ref* sender) { onPlayCallback(sender); }, kPlayButtonY,
                            "btn_play", _playLabel);
    _getButton = addButton([this](stagekit::Ref* sender) { onGetCallback(sender); }, kGetButtonY,
                           "btn_get", _getLabel);

    // Has to come last, since it writes to the labels, markers and buttons made above.
    updateView();
}

// Hands the text back through `label` so that relocalise can change it later. When no button can
// be made, `label` is left as it was.
MySprite* HomeDailyTaskItem::addButton(const std::function<void(stagekit::Ref*)>& callback, float y,
                                       const char* textKey, stagekit::Label*& label) {
    MySprite* button =
        MySprite::createWithSpriteFrameName("btn_bg.png", callback, CLICK_EFFECT_SHRINK);
    if (!button)
        return nullptr;
    const stagekit::Size buttonSize = button->getContentSize();
    button->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    // In a row 700 wide, a button 160 wide is centred at 700 - 80 - 12 = 608.
    button->setPosition(getContentSize().width - buttonSize.width / 2 - kButtonMargin, y);
    // The home tab's list scrolls under the row's buttons.
    button->setIsSwallowTouch(false);
    button->setIsSwallowVertical(true);
    addChild(button);

    label = createLocalTitleLabel(textKey, kTextSize);
    if (label) {
        label->setPosition(buttonSize.width / 2, buttonSize.height / 2);
        button->addChild(label);
    }
    return button;
}

// Finished tasks with uncollected rewards come first, otherwise the next unfinished task is shown.
// The totals restart from zero, so repeated calls do not add up.
void HomeDailyTaskItem::updateView() {
    DailyTaskManager* manager = DailyTaskManager::getInstance();
    _diamondRewarded = 0;
    _XPRewarded = 0;
    const stagekit::Vector<DailyTaskModel*> pending = manager->getNotReceiveTaskList();
    if (pending.empty()) {
        // Null here means there is no task to show, which the code below treats as a completed
        // ladder.
        _currentTask = manager->getNextNotFinishedTask();
        if (_currentTask) {
            _diamondRewarded = _currentTask->getRewardDiamond();
            _XPRewarded = _currentTask->getRewardXP();
        }
    } else {
        // The last pending task gives the name and the fill, while the reward is the sum over the
        // pending ones: tasks worth 5 and 10 diamonds show 15.
        _currentTask = pending.back();
        for (DailyTaskModel* task : pending) {
            _diamondRewarded += task->getRewardDiamond();
            _XPRewarded += task->getRewardXP();
        }
    }

    // The fill reaches the current task's marker, and that marker and the ones before it are
    // lit. Its place on the ladder counts, so a list whose IDs do not run from 1 still stops
    // the fill on its track.
    const stagekit::Vector<DailyTaskModel*>& tasks = manager->getTasks();
    // Tasks are matched by pointer, so the manager's lists must share the same objects. Without a
    // current task the index is not used.
    std::size_t current = tasks.size();
    for (std::size_t i = 0; _currentTask && i < tasks.size(); ++i)
        if (tasks.at(i) == _currentTask)
            current = i;
    const float fillWidth = _progressFill->getContentSize().width;
    // With five tasks and the third one current, the index is 2, so the fill covers half the track
    // and markers 0 to 2 are lit. The first task gives length 0, and no task at all gives a full
    // track.
    const float fillLength = _currentTask ? static_cast<float>(current) * _step : kTrackLength;
    if (fillWidth > 0)
        _progressFill->setScaleX(fillLength / fillWidth);
    // The markers date from initView, so both counts bound the loop in case the task list has
    // changed length since.
    for (std::size_t i = 0; i < _markers.size() && i < tasks.size(); ++i) {
        const bool lit = !_currentTask || i <= current;
        showPicture(_markers[i],
                    lit ? tasks.at(i)->getIconPath() : tasks.at(i)->getIconDisablePath());
    }

    showTaskName();
    const bool hasTask = _currentTask != nullptr;
    for (stagekit::Node* node :
         {static_cast<stagekit::Node*>(_xpIcon), static_cast<stagekit::Node*>(_xpLabel),
          static_cast<stagekit::Node*>(_diamondIcon), static_cast<stagekit::Node*>(_diamondLabel)})
        show(node, hasTask);
    _xpLabel->setString(timesText(_XPRewarded));
    _diamondLabel->setString(timesText(_diamondRewarded));
    // A finished task offers the get button, an unfinished one the play button, and no task hides
    // both along with the rewards.
    const bool finished = hasTask && _currentTask->getIsTaskFinished();
    show(_getButton, finished);
    show(_playButton, hasTask && !finished);
}

void HomeDailyTaskItem::showTaskName() {
    _nameLabel->setString(_currentTask ? _currentTask->getName() : getLocalString("home_no_task"));
}

void HomeDailyTaskItem::onPlayCallback(stagekit::Ref*) {
    SongManager::getInstance()->playClickEffect();
    SongRecordModel* record = SongRecordManager::getInstance()->getRecommandSong(true);
    // Without a recommended song or a callback the tap makes its sound and does nothing more.
    if (record && _songSelectCallback)
        _songSelectCallback(this, record);
}

void HomeDailyTaskItem::onGetCallback(stagekit::Ref*) {
    // Only finished tasks have something to collect.
    if (!_currentTask || !_currentTask->getIsTaskFinished())
        return;
    // Copied first because updateView overwrites both members, and a task notification could run
    // it while the reward is being paid.
    const int diamonds = _diamondRewarded;
    const int xp = _XPRewarded;
    SongManager::getInstance()->playEffect(kCoinEffect);
    GameData* data = GameData::getInstance();
    const int owned = data->getDiamondNum();
    // Testing against INT_MAX - diamonds avoids overflowing the sum: with 5 to add and INT_MAX - 3
    // owned, the total stops at INT_MAX.
    data->setDiamondNum(owned > INT_MAX - diamonds ? INT_MAX : owned + diamonds);
    // addLevelXPValue must stay on the left of the &&, so that the XP is added even when no
    // level-up callback is set.
    if (data->addLevelXPValue(xp) && _levelUpCallback)
        _levelUpCallback(this);
    // Comes before updateView, which asks the manager again what is still to be collected.
    DailyTaskManager::getInstance()->receiveTaskReward();
    stagekit::NotificationCenter* centre = stagekit::NotificationCenter::getInstance();
    // Posted after the diamonds and XP are handed to GameData, so an observer that reads it there
    // does not run ahead of the payment. The objects carry the amounts gained, not the new totals.
    centre->postNotification(names::kUpdateAniNotification, stagekit::Integer::create(diamonds));
    centre->postNotification(names::kXPNotification, stagekit::Integer::create(xp));
    updateView();
}

void HomeDailyTaskItem::onDailyTaskNotified() {
    updateView();
}

// Sets font and text anew for the name and both button labels. The reward labels hold just "x" and
// a number, so they are left alone.
void HomeDailyTaskItem::relocalise() {
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    _nameLabel->setSystemFontName(languages->getLanguageFont());
    showTaskName();
    const std::string titleFont = languages->getLanguageTitleFont();
    // A button label is null when it or its button could not be made.
    if (_playLabel) {
        _playLabel->setSystemFontName(titleFont);
        _playLabel->setString(getLocalString("btn_play"));
    }
    if (_getLabel) {
        _getLabel->setSystemFontName(titleFont);
        _getLabel->setString(getLocalString("btn_get"));
    }
}
