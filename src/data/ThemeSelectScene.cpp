/*
 * Lets the player try themes on a live preview. The first entry builds the background, slider,
 * board and back button; a tap on the slider then comes back through onThemeSelect(), which stores
 * the theme and repaints the background and board. Slider, board and button may each fail to be
 * created, and the scene goes on without them.
 */
#include "data/ThemeSelectScene.h"

#include "data/SongRecordManager.h"
#include "data/ThemeBackground.h"
#include "data/ThemeManager.h"
#include "data/ThemeSelectSlider.h"
#include "game/BlocksLayer.h"
#include "guilib/Classes/gui/MySprite.h"
#include "song/SongManager.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Sprite.h"

#include <new>

namespace {

const char* const kBackFrame = "btn_back.png";
constexpr float kBackInset = 75.0f;
constexpr float kBackTouchScale = 3.0f;

} // namespace

ThemeSelectScene* ThemeSelectScene::create() {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) ThemeSelectScene(),
        [](ThemeSelectScene* scene) { return scene->init(); });
}

void ThemeSelectScene::onEnter() {
    CSceneEx::onEnter();
    // A scene can be entered again after another one was pushed over it; the flag keeps the
    // children from being added twice.
    if (_isViewBuilt)
        return;
    _isViewBuilt = true;
    initView();
}

void ThemeSelectScene::initView() {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();

    // The preview board needs notes.
    if (SongRecordModel* song = SongRecordManager::getInstance()->getRecommandSong(false))
        SongManager::getInstance()->loadSong(song->getID());

    // Goes in before the particles, which share its depth of -1.
    _background = createThemeBackground();
    addChild(_background, -1);

    addBackgroundParticles(this, win.width);

    _slider = ThemeSelectSlider::create();
    if (_slider) {
        _slider->setPosition(0.0f, win.height / 8.0f);
        // The slider calls this only for a theme other than the current one.
        _slider->setOnThemeSliderCallback([this](THEME_TYPE theme) { onThemeSelect(theme); });
        addChild(_slider, 1);
    }

    _board = BlocksLayer::create(static_cast<int>(win.width), static_cast<int>(win.height), 4, 4);
    if (_board) {
        _board->setGameMode(GAME_MODE_PREVIEW);
        addChild(_board);
        // The timer is scheduled on the board itself, the node its callback uses.
        _board->scheduleOnce([this](float dt) { _board->startGame(dt); }, kPreviewDelay,
                             "preview_start");
    }

    _backButton = MySprite::createWithSpriteFrameName(
        kBackFrame, [this](stagekit::Ref*) { onkeyBack(); }, CLICK_EFFECT_SHRINK);
    if (_backButton) {
        _backButton->setTouchAreaSizeScale(kBackTouchScale);
        _backButton->setPosition(kBackInset, win.height - kBackInset);
        addChild(_backButton, 1);
    }
}

void ThemeSelectScene::onkeyBack() {
    SongManager::getInstance()->playClickEffect();
    stagekit::Director::getInstance()->popScene();
}

// The manager must change first, because showThemeBackground() reads the picture index from it.
// The board is told last, once theme and background agree.
void ThemeSelectScene::onThemeSelect(THEME_TYPE theme) {
    ThemeManager::getInstance()->setCurrentThemeType(theme);
    showThemeBackground(_background);
    if (_board)
        _board->changeTheme();
    SongManager::getInstance()->playClickEffect();
}
