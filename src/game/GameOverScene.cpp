/*
 * Builds the result screen of a finished run and pays out what the run earned. The caller sets the
 * record, tiles and score first; the first entry then builds the view, which stores the score,
 * works out stars and experience, lays out labels and buttons, and ends by granting the rewards.
 * Buttons lead out of the scene, to sharing or liking, or to a rewarded video. The video's
 * callback can outlive the scene, so it goes through a small shared report whose scene pointer is
 * cleared on exit. Leaving the scene also settles a video reward that is still waiting for its
 * delay.
 */
#include "game/GameOverScene.h"

#include "app/CAdsDelegate.h"
#include "app/CPlatformDelegate.h"
#include "app/GameConfig.h"
#include "app/Names.h"
#include "data/GameData.h"
#include "data/RateDataMgr.h"
#include "data/SongRecordManager.h"
#include "data/SongRecordModel.h"
#include "game/GameSceneLauncher.h"
#include "game/ItemBackground.h"
#include "game/StarsView.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/LevelDialog.h"
#include "home/RateDialog.h"
#include "home/TopLevelLayer.h"
#include "home/UnlockSongsDialog.h"
#include "language/CStrinCfg.h"
#include "language/MultiLangLabelTTF.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/base/Integer.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/ScreenCapture.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <new>

using stagekit::Director;
using stagekit::Label;
using stagekit::Ref;
using stagekit::Size;
using stagekit::Vec2;

namespace {

const stagekit::Color3B kPink(250, 102, 154);
// The share of the window's width the ribbon leaves for the song's title.
constexpr float kTitleShare = 0.62f;
// Room kept between the video icon and the caption of the video item.
constexpr float kCaptionGap = 16.0f;
// The delayed reward is scheduled and cancelled under this same key, so both places must go on
// using it.
const char* const kVideoRewardKey = "video_reward";
const char* const kRateDialogKey = "rate_dialog";

// Diamonds are written to the store first; then every counter hears of the change.
void addDiamonds(int amount) {
    GameData* data = GameData::getInstance();
    // Added in 64 bits, so a balance near INT_MAX cannot overflow before the clamp brings it back
    // into the range 0 to INT_MAX.
    const int64_t sum = static_cast<int64_t>(data->getDiamondNum()) + amount;
    data->setDiamondNum(static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX)));
    // Listeners get the amount asked for, not the new balance; the two changes differ if the clamp
    // has cut the sum.
    stagekit::NotificationCenter::getInstance()->postNotification(
        names::kUpdateAniNotification, stagekit::Integer::create(amount));
}

// The panel is scaled to the window's width only, so on a screen taller than 9:16 the rows
// laid out as shares of a 9:16 screen's height keep their places on it: measured from the
// panel's middle in 9:16 heights rather than in the window's.
constexpr float kPanelY = 0.532f;
// Example: in a 1080 × 1920 window the second term is 0, so a share of 0.5 gives 960. In 1080 ×
// 2400 the extra 480 adds 255.36, giving 1215.36. The share kPanelY itself lands on the panel's
// middle at any height: 1021.44 + 255.36 = 0.532 × 2400.
float onPanel(float share) {
    const Size win = Director::getInstance()->getWinSize();
    const float nineBySixteen = win.width * 16.0f / 9.0f;
    return share * nineBySixteen + (win.height - nineBySixteen) * kPanelY;
}

// The dialog goes on whichever scene is running at the time, which need not be the one that asked
// for it. A dialog that could not be made, or no running scene, is passed over silently.
void addToRunningScene(stagekit::Node* dialog, const char* name) {
    stagekit::Scene* scene = Director::getInstance()->getRunningScene();
    if (!dialog || !scene)
        return;
    dialog->setName(name);
    scene->addChild(dialog, names::kDialogZOrder);
}

} // namespace

GameOverScene* GameOverScene::create(GameOverType type) {
    return stagekit::autoreleaseIfInitialised(new (std::nothrow) GameOverScene(type),
                                              [](GameOverScene* scene) { return scene->init(); });
}

GameOverScene::~GameOverScene() {
    // The ads callback may still hold the report, so its pointer must be cleared before this
    // object goes away.
    if (_videoReport)
        _videoReport->scene = nullptr;
    stagekit::safeRelease(_record);
}

int GameOverScene::starRewardDiamonds(int stars) {
    // Indexed by the star count itself. The range check uses kMaxStars, so a larger maximum needs
    // more entries here.
    static const int kDiamonds[] = {0, 1, 2, 5, 8, 10, 15};
    if (stars < 0 || stars > SongRecordModel::kMaxStars)
        return 0;
    return kDiamonds[stars];
}

int GameOverScene::experienceForScore(int score) {
    if (score <= 0)
        return 0;
    // Rounds up: 1 and 100 give 1, 101 gives 2. The 64-bit sum keeps the added 99 from overflowing
    // on very high scores.
    return static_cast<int>((static_cast<int64_t>(score) + 99) / 100);
}

void GameOverScene::setRecord(SongRecordModel* record) {
    stagekit::assignRetained(_record, record);
}

void GameOverScene::onEnter() {
    CSceneEx::onEnter();
    // The rewards come with the view: building it again would grant them twice.
    if (!_isViewBuilt) {
        // Set even if initView stops early for want of a record, so the record, tiles and score
        // must be in place before the first entry; setting them later neither builds the view nor
        // grants anything.
        _isViewBuilt = true;
        initView();
    }
    SongManager::getInstance()->playEffect("audio/game_over.mp3");
}

void GameOverScene::onExit() {
    CAdsDelegate::getInstance()->setIsCurrentSceneActive(false);
    // The ads callback has its own share of the report, so clearing the pointer is what tells it
    // that the scene has left. The reset only drops this scene's share; a click after coming back
    // makes a fresh report.
    if (_videoReport)
        _videoReport->scene = nullptr;
    _videoReport.reset();
    if (_isVideoRewardDue) {
        // Leaving before the delayed reward: it is granted now rather than lost.
        unschedule(kVideoRewardKey);
        // The flag and the scheduled call stand for the same reward. Both are cancelled before
        // granting, so it is paid once.
        _isVideoRewardDue = false;
        grantVideoReward();
    }
    CSceneEx::onExit();
}

void GameOverScene::initView() {
    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;

    stagekit::Sprite* bg = lum_CreateSprite("img/bg_home.png");
    GameConfig::coverWindow(bg);
    bg->setPosition(w * 0.5f, h * 0.5f);
    addChild(bg, -1);
    for (float y : {h * 0.8f, h * 0.5f}) {
        if (auto* particles = stagekit::ParticleSystemQuad::create("particle/home_bg_1.plist")) {
            particles->setPosition(w * 0.5f, y);
            addChild(particles);
        }
    }

    _topBar = TopLevelLayer::create(Size(w, h * 0.0515f));
    _topBar->setPosition(0, h - _topBar->getContentSize().height);
    addChild(_topBar);

    stagekit::Sprite* panel = lum_CreateSprite("over/bg.png");
    panel->setPosition(w * 0.5f, h * kPanelY);
    // An image without a size keeps its scale instead of dividing by zero.
    if (panel->getContentSize().width > 0)
        panel->setScale(w / panel->getContentSize().width);
    addChild(panel);

    // Without a record there is only the background, top bar and panel: no buttons, no stored
    // score and no rewards. The helpers called further down rely on this and use the record
    // unchecked.
    if (!_record)
        return;

    const int stars = _record->getStarCountByTiles(_tiles);
    if (stars >= 1) {
        // Capped before the lookup, because starRewardDiamonds answers 0 for a count above the
        // maximum.
        _starsNum = std::min(stars, SongRecordModel::kMaxStars);
        _rewardDiamond = starRewardDiamonds(_starsNum);
    }
    SongRecordManager::getInstance()->saveBestScore(_record->getID(), _score, _tiles);
    _XPAdded = experienceForScore(_score);
    // The experience is added here, but the level-up is only passed on, so that its dialog comes
    // after the view is complete.
    const bool leveledUp = GameData::getInstance()->addLevelXPValue(_XPAdded);

    if (StarsView* starsView = StarsView::create("over/star", _starsNum, 26, true)) {
        starsView->setAnchorPoint(Vec2::kAnchorMiddle);
        starsView->setPosition(w * 0.5f, onPanel(0.78f));
        addChild(starsView);
    }

    MultiLanguageManager* language = MultiLanguageManager::getInstance();
    Label* title = Label::createWithTTF(_record->getTitle(), language->getLanguageTitleFont(), 46);
    title->setTextColor(stagekit::Color4B(kPink, 255));
    title->setAnchorPoint(Vec2::kAnchorMiddle);
    title->setPosition(w * 0.5f, onPanel(0.878f));
    // Long titles stay on the ribbon, between its hearts.
    lum_FitLabelWidth(title, w * kTitleShare);
    addChild(title);

    if (Label* score = Label::createWithCharMap("fonts/num_over_score.png", 49, 70, '0')) {
        score->setString(std::to_string(_score));
        score->setColor(kPink);
        score->setAnchorPoint(Vec2::kAnchorMiddle);
        score->setPosition(w * 0.5f, onPanel(0.68f));
        addChild(score);
    }

    // Read after the run was stored, so a new best shows at once.
    Label* best =
        Label::createWithTTF(getLocalString("best_score") + std::to_string(_record->getBestScore()),
                             language->getLanguageFont(), 38);
    best->setTextColor(stagekit::Color4B(kPink, 255));
    best->setAnchorPoint(Vec2::kAnchorMiddle);
    best->setPosition(w * 0.5f, onPanel(0.63f));
    best->setName("best_score");
    addChild(best);

    // Asked once, while building; if no video is loaded at this moment the item stays null for the
    // life of the scene.
    if (CAdsDelegate::getInstance()->isRewardedAdLoaded())
        addVideoItem();
    addButtons();
    grantRewards(leveledUp);
}

void GameOverScene::addVideoItem() {
    const Size win = Director::getInstance()->getWinSize();
    _videoItem = MySprite::createEmpty(
        Size(win.width * 0.92f, 140), [this](Ref* sender) { onVideoClicked(sender); },
        CLICK_EFFECT_SHRINK);
    _videoItem->setPosition(win.width * 0.5f, onPanel(0.328f));
    addChild(_videoItem);
    create_9scale_item_bg(_videoItem);
    const Size item = _videoItem->getContentSize();

    stagekit::Sprite* icon = lum_CreateSprite("setting/video_icon.png");
    if (icon->getContentSize().height > 0)
        icon->setScale(item.height / icon->getContentSize().height);
    icon->setAnchorPoint(Vec2(0.0f, 1.0f));
    icon->setPosition(0, item.height);
    _videoItem->addChild(icon);

    MultiLangLabelTTF* caption = MultiLangLabelTTF::create("over_get_diamonds", 35, kPink);
    caption->setAnchorPoint(Vec2(1.0f, 0.5f));
    caption->setPosition(item.width * 0.84f, item.height * 0.5f);
    // A long caption shrinks rather than run under the video icon.
    const float iconRight = icon->getContentSize().width * icon->getScaleX();
    // The caption is anchored at its right edge, at 84% of the item, so the free width is that
    // edge less the icon and the gap. Content size ignores scaling, hence the icon's width times
    // its scale. For an item 1000 wide and an icon scaled to 140 × 140: 840 − 140 − 16 = 684.
    lum_FitLabelWidth(caption, item.width * 0.84f - iconRight - kCaptionGap);
    _videoItem->addChild(caption);

    stagekit::Sprite* go = lum_CreateSprite("over/item_go.png");
    go->setPosition(item.width * 0.93f, item.height * 0.5f);
    _videoItem->addChild(go);
}

void GameOverScene::addButtons() {
    const Size win = Director::getInstance()->getWinSize();
    // Takes the handler as a member pointer, so the buttons share one setup for click effect and
    // enlarged touch area.
    auto button = [this](const char* name, void (GameOverScene::*onClick)(Ref*)) {
        MySprite* sprite =
            lum_CreateMySprite(name, [this, onClick](Ref* sender) { (this->*onClick)(sender); });
        sprite->setClickEffect(CLICK_EFFECT_SHRINK);
        sprite->setTouchAreaSizeScale(1.2f);
        addChild(sprite);
        return sprite;
    };
    _replayButton = button("over/btn_replay.png", &GameOverScene::onReplayClicked);
    _homeButton = button("over/btn_home.png", &GameOverScene::onHomeClicked);
    _shareButton = button("over/btn_share.png", &GameOverScene::onShareClicked);

    const float y = onPanel(0.186f);
    const float replayX = win.width * 0.5f;
    const float replayWidth = _replayButton->getContentSize().width;
    _replayButton->setPosition(replayX, y);
    // Positions here are button centres, so half of each width plus 35 leaves a gap of 35 between
    // edges. With widths of 200 and 120 the centres are 100 + 60 + 35 = 195 apart.
    _homeButton->setPosition(
        replayX - replayWidth / 2 - _homeButton->getContentSize().width / 2 - 35, y);
    _shareButton->setPosition(
        replayX + replayWidth / 2 + _shareButton->getContentSize().width / 2 + 35, y);

    // Like and share occupy the same spot and only one is visible: a song not yet liked shows like
    // first, and onLikeClicked swaps them.
    if (!_record->getIsLiked()) {
        _shareButton->setVisible(false);
        _likeButton = button("over/btn_like.png", &GameOverScene::onLikeClicked);
        _likeButton->setPosition(_shareButton->getPosition());
    }
}

void GameOverScene::grantRewards(bool leveledUp) {
    // A level-up takes precedence over the rating prompt, so the two dialogs are not both raised
    // by one result.
    if (leveledUp) {
        LevelDialog* dialog = LevelDialog::create(LEVEL_DIALOG_LEVEL_UP);
        if (dialog)
            dialog->setOnRewardRecievedCallback(
                [this](Ref* sender) { onLevelRewardReceived(sender); });
        addToRunningScene(dialog, names::kLevelDialog);
        // Gives names such as "level_07_upgrade". Even the longest int needs 26 bytes with the
        // terminator, so 32 are enough.
        char event[32];
        std::snprintf(event, sizeof(event), "level_%02d_upgrade",
                      GameData::getInstance()->getLevelNum());
        CPlatformDelegate::getInstance()->doEventByName(event);
    } else if (GameData::getInstance()->getGameFailTimes() > 1 &&
               RateDataMgr::getIntance()->shouldShow()) {
        scheduleOnce([this](float) { showRateDialog(); }, kRateDialogDelay, kRateDialogKey);
    }
    // Paid whether or not a level was reached; the level's own diamonds come separately, from its
    // dialog's receive button.
    if (_rewardDiamond > 0)
        addDiamonds(_rewardDiamond);
    if (_XPAdded > 0)
        stagekit::NotificationCenter::getInstance()->postNotification(
            names::kXPNotification, stagekit::Integer::create(_XPAdded));
}

void GameOverScene::showRateDialog() {
    addToRunningScene(RateDialog::create(), names::kRateDialog);
}

void GameOverScene::onLevelRewardReceived(Ref*) {
    SongManager::getInstance()->playEffect("audio/unlock.mp3");
    const int level = GameData::getInstance()->getLevelNum();
    // Level 2 pays 10, level 5 pays 40; level 1 would pay nothing.
    addDiamonds(level * 10 - 10);
    // With no songs to unlock at this level the flow ends with the diamonds.
    if (SongRecordManager::getInstance()->getUnlockSongs(level).empty())
        return;
    UnlockSongsDialog* dialog = UnlockSongsDialog::create(level);
    if (dialog)
        dialog->setSongSelectCallback([this](Ref*, SongRecordModel* record) {
            if (!record)
                return;
            // The chosen song must become the current one first, since playCurrentSong works on
            // whatever the song manager has loaded.
            SongManager::getInstance()->loadSong(record->getID());
            playCurrentSong();
        });
    addToRunningScene(dialog, names::kLevelDialog);
}

void GameOverScene::playCurrentSong() {
    // A song that cannot be played leaves the result on screen.
    if (!checkCurrentSongPlayable())
        return;
    Director* director = Director::getInstance();
    // Popped before the push, so the new game takes this scene's place on the stack and leaving it
    // does not lead back to an old result.
    director->popScene();
    pushGameScene();
}

void GameOverScene::onReplayClicked(Ref*) {
    SongManager::getInstance()->reset();
    playCurrentSong();
}

void GameOverScene::onHomeClicked(Ref*) {
    SongManager::getInstance()->playClickEffect();
    Director::getInstance()->popScene();
}

void GameOverScene::onShareClicked(Ref*) {
    // The capture reports after the next frame; the scene waits for it even if it leaves.
    retain();
    // The release at the end of the callback balances the retain above. It may free the scene, so
    // nothing may touch members after it.
    stagekit::captureScreen(
        [this](bool succeeded, const std::string& path) {
            // Kept even when the capture failed, so a stored path does not prove that there is a
            // picture.
            _screenshotPath = path;
            // A picture that could not be written is not offered for sharing.
            if (succeeded)
                CPlatformDelegate::getInstance()->doShareImage(path, kShareText, "");
            release();
        },
        kScreenshotFile);
}

void GameOverScene::onLikeClicked(Ref*) {
    if (!_record)
        return;
    SongManager::getInstance()->playClickEffect();
    SongRecordManager::getInstance()->saveIsLike(_record->getID(), true);
    if (_shareButton)
        _shareButton->setVisible(true);
    if (_likeButton)
        _likeButton->setVisible(false);
    CPlatformDelegate::getInstance()->doAlert(getLocalString("over_collect"));
}

void GameOverScene::onVideoClicked(Ref*) {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    // One report serves repeated clicks until the scene is left.
    if (!_videoReport) {
        _videoReport = std::make_shared<VideoReport>();
        _videoReport->scene = this;
    }
    // The callback captures this shared copy and not the scene, so it can be called after the
    // scene has been destroyed.
    std::shared_ptr<VideoReport> report = _videoReport;
    ads->setViewedCallback([report] {
        if (report->scene) {
            report->scene->onVideoViewed();
            return;
        }
        // The scene has gone: the video still pays.
        CAdsDelegate::getInstance()->setViewedCallback(nullptr);
        CPlatformDelegate::getInstance()->doEventByName("video_ads_game_over");
        grantVideoReward();
    });
    ads->showReardedAd();
}

void GameOverScene::onVideoViewed() {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    // Dropped before paying, so that a later report cannot pay through the same callback.
    ads->setViewedCallback(nullptr);
    CPlatformDelegate::getInstance()->doEventByName("video_ads_game_over");
    // onExit turns this flag off. When it is off the reward is paid at once instead of waiting for
    // a timer on the scene.
    if (!ads->getIsCurrentSceneActive()) {
        grantVideoReward();
        return;
    }
    // Set before scheduling, so that leaving during the delay lets onExit pay instead.
    _isVideoRewardDue = true;
    scheduleOnce(
        [this](float) {
            _isVideoRewardDue = false;
            // The offer goes away when its reward is paid; the pointer is cleared because the
            // parent no longer holds the item.
            if (_videoItem) {
                _videoItem->removeFromParent();
                _videoItem = nullptr;
            }
            grantVideoReward();
        },
        kVideoRewardDelay, kVideoRewardKey);
}

// Static, so that the ads callback can still pay when there is no scene left.
void GameOverScene::grantVideoReward() {
    SongManager::getInstance()->playEffect("audio/use_coin.mp3");
    addDiamonds(kVideoRewardDiamonds);
}
