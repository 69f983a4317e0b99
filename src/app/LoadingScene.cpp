#include "app/LoadingScene.h"

#include "app/CAdsDelegate.h"
#include "app/CPlatformDelegate.h"
#include "app/StoreSalvageNotice.h"
#include "data/SongRecordManager.h"
#include "data/ThemeManager.h"
#include "data/TopicManager.h"
#include "home/HomeScene.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

const char* const kSplashBackground = "splash_bg.jpg";
const char* const kSplashLogo = "splash_logo.png";
const char* const kSheets[] = {"img/home.plist", "img/block.plist", "img/game.plist"};
const char* const kLanguageList = "data/language_support.json";
const char* const kEffects[] = {"audio/use_coin.mp3", "audio/error_piano.mp3"};
// Louder than the engine's full volume, as the sounds were mixed for it.
constexpr float kEffectsVolume = 2.0f;

// A local static is built on first use, so a factory can be set at any time, even during static
// initialisation. It starts empty, which means the home scene.
LoadingScene::NextSceneFactory& nextSceneFactory() {
    static LoadingScene::NextSceneFactory factory;
    return factory;
}

} // namespace

LoadingScene* LoadingScene::create() {
    return stagekit::autoreleaseIfInitialised(new (std::nothrow) LoadingScene(),
                                              [](LoadingScene* scene) { return scene->init(); });
}

void LoadingScene::setNextSceneFactory(NextSceneFactory factory) {
    nextSceneFactory() = std::move(factory);
}

LoadingScene::~LoadingScene() {
    unscheduleAllCallbacks();
}

void LoadingScene::onEnter() {
    CSceneEx::onEnter();
    _isLoaded = false;
    initView();
}

void LoadingScene::onExit() {
    stagekit::TextureCache::getInstance()->setDecodeAhead(false);
    CSceneEx::onExit();
}

void LoadingScene::extendSplash(stagekit::Sprite* splash) {
    // A window wider than the picture: its outer columns drawn out to the window's edges, so
    // that its colours run on without the logo being cut or stretched.
    const stagekit::GLView* view = stagekit::Director::getInstance()->getOpenGLView();
    stagekit::Texture2D* texture = splash->getTexture();
    if (!view || !texture)
        return;
    const stagekit::Rect window = view->getWindowRect();
    const stagekit::Rect picture = splash->getBoundingBox();
    const float margin = picture.getMinX() - window.getMinX();
    if (margin <= 0.0f)
        return;
    const stagekit::Rect& rect = splash->getTextureRect();
    constexpr float kColumn = 2.0f;
    const struct {
        float x;
        float anchor;
        float textureX;
    } sides[] = {{picture.getMinX(), 1.0f, rect.getMinX()},
                 {picture.getMaxX(), 0.0f, rect.getMaxX() - kColumn}};
    for (const auto& side : sides) {
        stagekit::Sprite* strip = stagekit::Sprite::createWithTexture(
            texture, stagekit::Rect(side.textureX, rect.getMinY(), kColumn, rect.size.height));
        if (!strip)
            continue;
        strip->setAnchorPoint(stagekit::Vec2(side.anchor, 0.5f));
        strip->setPosition(side.x, picture.getMidY());
        strip->setScale((margin + 1.0f) / kColumn, splash->getScaleY());
        addChild(strip, -1);
    }
}

void LoadingScene::initView() {
    // From the splash to the home scene's first frame, the pictures decode side by side
    // while the scenes are built, each waited for only when first drawn.
    stagekit::TextureCache::getInstance()->setDecodeAhead(true);
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    if (stagekit::Sprite* splash = stagekit::Sprite::create(kSplashBackground)) {
        const stagekit::Size size = splash->getContentSize();
        const float scale = size.height > 0 ? win.height / size.height : 1.0f;
        splash->setScale(scale);
        splash->setPosition(win.width / 2, win.height / 2);
        addChild(splash, -1);
        extendSplash(splash);
    }
    // The load completes at a later frame; the scene stays alive until then, so the step
    // never runs on a scene already gone.
    retain();
    std::shared_ptr<LoadingScene> self(this, [](LoadingScene* scene) { scene->release(); });
    stagekit::TextureCache::getInstance()->addImageAsync(
        kSplashLogo, [self](stagekit::Texture2D* texture) { self->loadedCallback(texture); });
}

void LoadingScene::loadedCallback(stagekit::Texture2D*) {
    // A scene replaced before its logo arrived has nothing left to load for.
    if (!isRunning())
        return;
    SongManager::getInstance()->startPreloadingNotes();
    // The sheets' pictures decode side by side: they are most of the wait. Of the tiles, only
    // the chosen theme's show.
    std::vector<std::string> sheets(std::begin(kSheets), std::end(kSheets));
    sheets.push_back(
        ThemeManager::getSheetFile(ThemeManager::getInstance()->getCurrentThemeType()));
    stagekit::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(sheets);
    // Nothing shows the logo after the loading scene.
    stagekit::TextureCache::getInstance()->removeTextureForKey(kSplashLogo);
    MultiLanguageManager::getInstance()->init(kLanguageList);
    // The store has been read by now: a salvage made on the way is told in the player's own
    // language, which the salvage may have kept.
    listenForStoreSalvage();
    SongRecordManager::getInstance();
    TopicManager::getInstance();
    _isLoaded = true;
    startLoadAds();
    stagekit::SimpleAudioEngine* audio = stagekit::SimpleAudioEngine::getInstance();
    audio->setEffectsVolume(kEffectsVolume);
    for (const char* effect : kEffects)
        audio->preloadEffect(effect);
    startGame(0);
    stagekit::TextureCache::getInstance()->setDecodeAhead(false);
}

void LoadingScene::startLoadAds() {
    CPlatformDelegate::getInstance()->startLoadAds();
    CAdsDelegate::getInstance()->startLoadAds();
}

void LoadingScene::startGame(float) {
    if (!_isLoaded)
        return;
    const NextSceneFactory& factory = nextSceneFactory();
    // Only an unset factory falls back to the home scene. When a set factory returns null, nothing
    // is replaced and this scene keeps running.
    if (stagekit::Scene* next = factory ? factory() : HomeScene::create())
        stagekit::Director::getInstance()->replaceScene(next);
}
