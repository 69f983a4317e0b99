/*
 * Puts together the main screen: background, top bar, three tab layers and the menu whose buttons
 * switch between them. All layers are created at once and stay children of the scene; the ones not
 * chosen are hidden and parked one window height lower. A tap passes onTabSelectedCheck, then
 * onTabSelected calls showTab for the old tab and for the new one, with _currentTab changed in
 * between. The scene also refreshes the song states when it is entered again, handles the Back key
 * and reloads the button pictures on a language change.
 */
#include "home/HomeScene.h"

#include "app/GameConfig.h"
#include "app/Names.h"
#include "data/SongRecordManager.h"
#include "data/SongRecordModel.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/GuitGameDialog.h"
#include "home/HomeLayer.h"
#include "home/SettingLayer.h"
#include "home/SongLayer.h"
#include "home/TopLevelLayer.h"
#include "song/SongManager.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/ParticleSystem.h"
#include "stagekit/nodes/Sprite.h"

namespace {

// The selected tab's button stands higher and larger, in front of the menu's front picture.
constexpr float kSelectedY = 10.0f;
constexpr float kSelectedScale = 0.9f;
constexpr int kSelectedZ = 2;
constexpr float kRestingY = 0.0f;
constexpr float kRestingScale = 0.85f;
constexpr int kRestingZ = 1;
// Lower than the resting value of 1, which equals the front picture's z. At 0 a button that lost
// the selection lies under that picture whatever the order among equal z values; at 1 it would
// depend on that order.
constexpr int kDeselectedZ = 0;
constexpr float kScaleSeconds = 0.1f;
constexpr float kButtonSpacing = 220.0f;
constexpr float kTouchAreaScaleX = 2.0f;
constexpr float kTouchAreaScaleY = 1.2f;
// Indexed by tab like _tabLayers and _tabButtons, so the order here must match the tab constants.
const char* const kButtonFrames[HomeScene::kTabCount] = {"menu/btn_home.png", "menu/btn_song.png",
                                                         "menu/btn_setting.png"};
// The Back key closes the first of these it finds.
const char* const kBackClosable[] = {names::kRateDialog, names::kPurchaseDialog,
                                     names::kQuitDialog};

void addParticles(stagekit::Node* parent, const char* file, const stagekit::Vec2& position, int z) {
    if (auto* particles = stagekit::ParticleSystemQuad::create(file)) {
        particles->setPosition(position);
        parent->addChild(particles, z);
    }
}

// A picture along the bottom edge, centred and scaled like the background.
void addMenuPicture(stagekit::Node* parent, const char* file, float scale, int z) {
    stagekit::Sprite* picture = lum_CreateSprite(file);
    picture->setAnchorPoint(stagekit::Vec2(0.5f, 0.0f));
    picture->setPosition(stagekit::Director::getInstance()->getWinSize().width / 2, 0);
    picture->setScale(scale);
    parent->addChild(picture, z);
}

} // namespace

HomeScene::HomeScene() {
    stagekit::NotificationCenter::getInstance()->addObserver(
        this, [this](stagekit::Ref*) { onLanguageNotified(); }, names::kLanguageNotification);
}

HomeScene::~HomeScene() {
    stagekit::NotificationCenter::getInstance()->removeObserver(this, names::kLanguageNotification);
}

bool HomeScene::init() {
    if (!CSceneEx::init())
        return false;
    initView();
    return true;
}

void HomeScene::initView() {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;
    const float bgScale = GameConfig::getInstance()->getBgScale();

    stagekit::Sprite* background = lum_CreateSprite("img/bg_home.png");
    background->setPosition(w / 2, h / 2);
    GameConfig::coverWindow(background);
    addChild(background, -1);
    addParticles(this, "particle/home_bg_1.plist", stagekit::Vec2(w / 2, h / 2), 0);
    // Behind the tabs' cards, which it rises between.
    addParticles(this, "particle/heart.plist", stagekit::Vec2(w / 2, h * 0.1f), 0);

    _topLevelLayer = TopLevelLayer::create(stagekit::Size(w, kTopBarHeight));
    if (_topLevelLayer) {
        _topLevelLayer->setPositionY(h - kTopBarHeight);
        addChild(_topLevelLayer, 0);
    }

    _homeLayer = HomeLayer::create();
    _songLayer = SongLayer::create();
    _settingLayer = SettingLayer::create();
    _tabLayers[kHomeTab] = _homeLayer;
    _tabLayers[kSongTab] = _songLayer;
    _tabLayers[kSettingTab] = _settingLayer;
    for (int tab = 0; tab < kTabCount; ++tab) {
        BaseLayer* layer = _tabLayers[tab];
        if (!layer)
            continue;
        const bool shown = tab == _currentTab;
        // Must agree with what showTab sets later: position, visibility and the show flag change
        // together.
        layer->setPosition(0, shown ? 0.0f : -h);
        layer->setVisible(shown);
        layer->setIsShow(shown);
        addChild(layer, 0);
    }

    addMenuPicture(this, "img/home/bg_menu.png", bgScale, 0);
    for (int tab = 0; tab < kTabCount; ++tab) {
        MySprite* button = MySprite::createWithSpriteFrameName(
            kButtonFrames[tab], [this](stagekit::Ref* sender) { onTabSelected(sender); },
            CLICK_EFFECT_ENLARGE);
        if (!button)
            continue;
        button->setTouchCheckCallback(
            [this](stagekit::Ref* sender) { return onTabSelectedCheck(sender); });
        button->setIsSwallowTouch(true);
        button->setAnchorPoint(stagekit::Vec2(0.5f, 0.0f));
        button->setTouchAreaSizeScale(kTouchAreaScaleX, kTouchAreaScaleY);
        button->setIsTouchEndRestoreDisable(true);
        // The tag carries the tab index, which is how both callbacks know the button they were
        // called for.
        button->setTag(tab);
        const bool selected = tab == _currentTab;
        // Tab 0 stands 220 left of the centre, tab 1 on it and tab 2 220 to the right.
        button->setPosition(w / 2 + (tab - 1) * kButtonSpacing, selected ? kSelectedY : kRestingY);
        button->setScale(selected ? kSelectedScale : kRestingScale);
        addChild(button, selected ? kSelectedZ : kRestingZ);
        _tabButtons[tab] = button;
    }
    // Added after the buttons: it covers the resting ones and lies under the selected one.
    addMenuPicture(this, "img/home/bg_menu_front.png", bgScale, 1);
}

BaseLayer* HomeScene::getTabLayer(int tab) const {
    return tab >= 0 && tab < kTabCount ? _tabLayers[tab] : nullptr;
}

MySprite* HomeScene::getTabButton(int tab) const {
    return tab >= 0 && tab < kTabCount ? _tabButtons[tab] : nullptr;
}

// Refuses the button of the tab already shown, and a sender that is no node, so that only a real
// change of tab is accepted.
bool HomeScene::onTabSelectedCheck(stagekit::Ref* sender) {
    auto* node = dynamic_cast<stagekit::Node*>(sender);
    return node && node->getTag() != _currentTab;
}

void HomeScene::onTabSelected(stagekit::Ref* sender) {
    auto* node = dynamic_cast<stagekit::Node*>(sender);
    if (!node)
        return;
    const int tab = node->getTag();
    // The range check matters because showTab indexes its arrays without one. Returning here also
    // keeps the click sound for real changes.
    if (tab == _currentTab || tab < 0 || tab >= kTabCount)
        return;
    showTab(_currentTab, false);
    _currentTab = tab;
    showTab(_currentTab, true);
    SongManager::getInstance()->playClickEffect();
}

// Returns false, without changing the tab, if the song is unknown, can already be played or there
// is no song layer. Otherwise the song tab is brought up first and the result is that of the
// scrolling, so false can also come after a switch.
bool HomeScene::showLockedSong(int songID) {
    const SongRecordModel* record = SongRecordManager::getInstance()->getRecord(songID);
    if (!record || record->isAvailableForPlay() || !_songLayer)
        return false;
    if (_currentTab != kSongTab) {
        showTab(_currentTab, false);
        _currentTab = kSongTab;
        showTab(_currentTab, true);
    }
    return _songLayer->scrollToSong(songID);
}

// Changes just the look of one tab and leaves _currentTab to the caller, so calls come in pairs:
// hide the old tab, store the new index, show the new tab. The index must be from 0 to kTabCount -
// 1. The button's height jumps at once while its scale takes 0.1 seconds.
void HomeScene::showTab(int tab, bool shown) {
    if (MySprite* button = _tabButtons[tab]) {
        button->setPositionY(shown ? kSelectedY : kRestingY);
        button->runAction(
            stagekit::ScaleTo::create(kScaleSeconds, shown ? kSelectedScale : kRestingScale));
        button->setLocalZOrder(shown ? kSelectedZ : kDeselectedZ);
    }
    if (BaseLayer* layer = _tabLayers[tab]) {
        const float h = stagekit::Director::getInstance()->getWinSize().height;
        layer->setPositionY(shown ? 0.0f : -h);
        layer->setVisible(shown);
        layer->setIsShow(shown);
    }
}

void HomeScene::onEnter() {
    CSceneEx::onEnter();
    // The first entry needs no refresh, as init has just built the layers. Later entries, such as
    // the return from a game, can find songs whose records have changed meanwhile.
    if (_isEnteredBefore) {
        if (_homeLayer)
            _homeLayer->updateView();
        if (_songLayer)
            _songLayer->updateView();
    }
    _isEnteredBefore = true;
}

void HomeScene::onExit() {
    CSceneEx::onExit();
}

void HomeScene::onkeyBack() {
    // One press closes one dialog, and the order of the list decides which if several are open.
    // Only direct children of the scene are searched, which is where the home layer puts its
    // purchase dialog.
    for (const char* name : kBackClosable) {
        if (stagekit::Node* dialog = getChildByName(name)) {
            dialog->removeFromParent();
            return;
        }
    }
    // Added under a name from the list above, so a second press of Back closes it again.
    if (GuitGameDialog* dialog = GuitGameDialog::create())
        addChild(dialog, names::kDialogZOrder, names::kQuitDialog);
}

void HomeScene::onLanguageNotified() {
    for (int tab = 0; tab < kTabCount; ++tab) {
        MySprite* button = _tabButtons[tab];
        if (!button)
            continue;
        // The frame names are the same in every language, so the new pictures must already be
        // registered under them when this runs. The touch scales are set again after the frame, in
        // the same order as in initView.
        button->setSpriteFrame(kButtonFrames[tab]);
        button->setTouchAreaSizeScale(kTouchAreaScaleX, kTouchAreaScaleY);
    }
}
