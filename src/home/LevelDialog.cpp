/*
 * Builds the level dialog as a shared upper part plus the part of the face asked for. initView
 * makes the panel, the level and the reward row first, because both faces measure their own rows
 * from them. The figures are read from GameData and SongRecordManager while the view is built and
 * then stand fixed in labels, so a change of level or experience does not reach a dialog already
 * open. On the level-up face the receive button runs the owner's callback and then closes the
 * dialog.
 */
#include "home/LevelDialog.h"

#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "guilib/Classes/gui/lumUIProgressBar.h"
#include "language/CStrinCfg.h"
#include "language/LocalLabel.h"
#include "language/MultiLangLabelTTF.h"
#include "language/MultiLanguageManager.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Label.h"

#include <new>
#include <string>

namespace {

const stagekit::Vec2 kMiddleLeft(0.0f, 0.5f);
const stagekit::Vec2 kMiddleRight(1.0f, 0.5f);
const stagekit::Color3B kLevelColour(255, 94, 193);
const stagekit::Color3B kTextColour(253, 111, 161);
// The experience figures sit on a bar that is white where empty and pink where filled: a deep
// plum reads on both.
const stagekit::Color3B kProgressTextColour(110, 64, 128);
// Between the diamond icon and its amount, and between a song icon and its text.
constexpr float kGap = 5.0f;
constexpr float kSongLineX = 30.0f;
constexpr float kSongLinePitch = 45.0f;
constexpr int kRewardPerLevel = 10;

stagekit::Label* makeLabel(const std::string& text, const std::string& font, float size,
                           const stagekit::Vec2& anchor) {
    stagekit::Label* label = stagekit::Label::createWithTTF(text, font, size);
    label->setAnchorPoint(anchor);
    return label;
}

} // namespace

LevelDialog* LevelDialog::create(LEVEL_DIALOG_TYPE type) {
    return stagekit::autoreleaseIfInitialised(new (std::nothrow) LevelDialog(type),
                                              [](LevelDialog* dialog) { return dialog->init(); });
}

// Reaching level n is worth 10 * (n - 1), and both faces have to agree on it. At level 6 the
// information face promises 10 * 6 = 60 for level 7; once level 7 is reached the level-up face
// works out 10 * (7 - 1) = 60. The level is read on each call, so the level-up face needs GameData
// to hold the new level already.
int LevelDialog::getRewardAmount() const {
    const int level = GameData::getInstance()->getLevelNum();
    return _type == LEVEL_DIALOG_LEVEL_UP ? kRewardPerLevel * (level - 1) : kRewardPerLevel * level;
}

void LevelDialog::initView() {
    // Must come first: it sets the container and _rewardRow, which both faces below use.
    initCommonView();
    if (_type == LEVEL_DIALOG_LEVEL_UP)
        initLevelUpView();
    else
        initInfoView();
}

void LevelDialog::initCommonView() {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    const int level = GameData::getInstance()->getLevelNum();

    stagekit::Sprite* container = lum_CreateSprite("img/bg_level.png");
    container->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    container->setPosition(win.width / 2, win.height / 2 + 20);
    addChild(container);
    setContainer(container);
    const stagekit::Size c = container->getContentSize();

    stagekit::Sprite* circle = lum_CreateSprite("level/lv_circle.png");
    circle->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    circle->setPosition(c.width / 2, c.height - 100);
    container->addChild(circle);

    _levelLabel = makeLabel(std::to_string(level), languages->getLanguageTitleFont(), 80,
                            stagekit::Vec2::kAnchorMiddle);
    _levelLabel->setTextColor(stagekit::Color4B(kLevelColour, 255));
    _levelLabel->setPosition(circle->getPosition());
    container->addChild(_levelLabel);

    MultiLangLabelTTF* caption = MultiLangLabelTTF::create("level_upgrade_reward", 32, kTextColour);
    caption->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    caption->setPosition(c.width / 2, c.height - 280);
    container->addChild(caption);

    _rewardRow = stagekit::Node::create();
    // As wide as the panel and centred on it, so an x inside the row equals the same x in the
    // panel.
    _rewardRow->setContentSize(stagekit::Size(c.width, 20));
    _rewardRow->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    _rewardRow->setPosition(c.width / 2, caption->getPositionY() - 48);
    container->addChild(_rewardRow);

    _rewardIcon = lum_CreateSprite("level/diamond_icon.png");
    _rewardIcon->setAnchorPoint(kMiddleRight);
    _rewardRow->addChild(_rewardIcon);
    _rewardLabel = makeLabel("x " + std::to_string(getRewardAmount()), languages->getLanguageFont(),
                             28, kMiddleLeft);
    _rewardLabel->setTextColor(stagekit::Color4B(kTextColour, 255));
    _rewardRow->addChild(_rewardLabel);
    // Icon and amount centred as a pair in the row.
    const float icon = _rewardIcon->getContentSize().width * _rewardIcon->getScaleX();
    const float text = _rewardLabel->getContentSize().width * _rewardLabel->getScaleX();
    const float rowMiddle = _rewardRow->getContentSize().height / 2;
    // The icon hangs from its right edge and the amount from its left, so these two x values are
    // the edges that face each other, kGap apart. With a panel 600 wide, an icon of 40 and a text
    // of 100 they are (40 - 100 + 600 - 5) / 2 = 267.5 and 272.5; the pair then spans 227.5 to
    // 372.5, centred on 300.
    _rewardIcon->setPosition((icon - text + c.width - kGap) / 2, rowMiddle);
    _rewardLabel->setPosition((icon - text + c.width + kGap) / 2, rowMiddle);
}

void LevelDialog::initLevelUpView() {
    stagekit::Node* container = getContainer();
    const stagekit::Size c = container->getContentSize();
    const float rowY = _rewardRow->getPositionY();
    const int level = GameData::getInstance()->getLevelNum();

    stagekit::Label* title = createLocalTitleLabel("level_upgrade", 52);
    title->setPosition(c.width / 2, c.height - 208);
    container->addChild(title);

    // The level has already gone up, so this asks for the songs of the level just reached, not of
    // the next one. However many there are, they share a single line; with none the line is left
    // out.
    if (!SongRecordManager::getInstance()->getUnlockSongs(level).empty())
        addSongLine(getLocalString("unlock_title"), rowY - 56);

    _receiveButton = lum_CreateMySprite("level/recieve_btn.png", [this](stagekit::Ref* sender) {
        onRewardRecievedCallback(sender);
    });
    if (_receiveButton) {
        _receiveButton->setClickEffect(CLICK_EFFECT_SHRINK);
        _receiveButton->setPosition(c.width / 2, rowY - 140);
        container->addChild(_receiveButton);
        MultiLangLabelTTF* text =
            MultiLangLabelTTF::create("level_upgrade_recieve", 34, stagekit::Color3B::kWhite);
        text->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        const stagekit::Size& button = _receiveButton->getContentSize();
        // The caption is a child of the button, so it is placed in the button's own coordinates
        // and shrinks with it.
        text->setPosition(button.width / 2, button.height / 2);
        _receiveButton->addChild(text);
    }
    // The reward must be taken: only the receive button closes this face.
    setIsOutsideTouchDismissed(false);
}

void LevelDialog::initInfoView() {
    stagekit::Node* container = getContainer();
    const stagekit::Size c = container->getContentSize();
    GameData* data = GameData::getInstance();

    MySprite* close = MySprite::create(
        "img/close_white.png", [this](stagekit::Ref* sender) { onCloseClicked(sender); },
        CLICK_EFFECT_SHRINK);
    if (close) {
        close->setTouchAreaSizeScale(2.0f);
        close->setPosition(c.width - 45, c.height - 47);
        container->addChild(close);
        setCloser(close);
    }

    const stagekit::Vec2 barCentre(c.width / 2, c.height - 208);
    stagekit::Sprite* barBackground = lum_CreateSprite("level/progress_bg.png");
    barBackground->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    barBackground->setPosition(barCentre);
    container->addChild(barBackground);

    const int current = data->getNextLevelCurrentXP();
    const int total = data->getNextLevelTotalXP();
    _progressBar = lumUIProgressBar::create("level/progress_front.png", "level/progress_bg.png");
    if (_progressBar) {
        _progressBar->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        _progressBar->setPosition(barCentre);
        // The division is done in integers and drops the fraction: 199 of 200 gives 19900 / 200 =
        // 99, so the bar is not full before the total is reached. A total of 0 shows an empty bar
        // instead of dividing by zero.
        _progressBar->setPercentage(total > 0 ? static_cast<float>(current * 100 / total) : 0.0f);
        container->addChild(_progressBar);
    }

    stagekit::Sprite* exp = lum_CreateSprite("level/exp.png");
    exp->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    exp->setPosition(barCentre.x - barBackground->getContentSize().width / 2, barCentre.y);
    container->addChild(exp);

    _progressLabel = makeLabel(std::to_string(current) + "/" + std::to_string(total),
                               MultiLanguageManager::getInstance()->getLanguageFont(), 30,
                               stagekit::Vec2::kAnchorMiddle);
    _progressLabel->setTextColor(stagekit::Color4B(kProgressTextColour, 255));
    _progressLabel->setPosition(barCentre);
    container->addChild(_progressLabel);

    float y = _rewardRow->getPositionY();
    for (SongRecordModel* record :
         SongRecordManager::getInstance()->getUnlockSongs(data->getLevelNum() + 1)) {
        // Stepping down before placing keeps the reward row's own line free: with the row at 300
        // the titles land at 255, 210 and so on.
        y -= kSongLinePitch;
        addSongLine(record->getTitle(), y);
    }
}

void LevelDialog::addSongLine(const std::string& text, float y) {
    stagekit::Node* container = getContainer();
    stagekit::Sprite* icon = lum_CreateSprite("level/song_icon.png");
    icon->setAnchorPoint(kMiddleLeft);
    icon->setPosition(kSongLineX, y);
    container->addChild(icon);

    stagekit::Label* label =
        makeLabel(text, MultiLanguageManager::getInstance()->getLanguageFont(), 28, kMiddleLeft);
    label->setTextColor(stagekit::Color4B(kTextColour, 255));
    // The icon's x is its left edge: an icon 36 wide puts the text at 30 + 36 + 5 = 71.
    label->setPosition(icon->getPositionX() + icon->getContentSize().width + kGap, y);
    container->addChild(label);
    _songLabels.push_back(label);
}

void LevelDialog::onRewardRecievedCallback(stagekit::Ref*) {
    if (_isRewardRecieved)
        return;
    // Set before the callback runs, so a call that comes back here from inside the callback is
    // turned away as well.
    _isRewardRecieved = true;
    if (_rewardCallback)
        _rewardCallback(this);
    // Closing does not depend on a callback being set.
    delayClose();
}
