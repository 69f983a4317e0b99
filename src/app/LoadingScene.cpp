#include "app/LoadingScene.h"

#include "app/CAdsDelegate.h"
#include "app/CPlatformDelegate.h"
#include "app/StoreSalvageNotice.h"
#include "data/SongRecordManager.h"
#include "data/TopicManager.h"
#include "home/HomeScene.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/TextureCache.h"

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
    CSceneEx::onExit();
}

void LoadingScene::initView() {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    if (stagekit::Sprite* splash = stagekit::Sprite::create(kSplashBackground)) {
        const float height = splash->getContentSize().height;
        if (height > 0)
            splash->setScale(win.height / height);
        splash->setPosition(win.width / 2, win.height / 2);
        addChild(splash, -1);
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
    // The sheets' pictures decode side by side: they are most of the wait.
    stagekit::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(
        std::vector<std::string>(std::begin(kSheets), std::end(kSheets)));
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
}

void LoadingScene::startLoadAds() {
    CPlatformDelegate::getInstance()->startLoadAds();
    CAdsDelegate::getInstance()->startLoadAds();
}

void LoadingScene::startGame(float) {
    if (!_isLoaded)
        return;
    const NextSceneFactory& factory = nextSceneFactory();
    if (stagekit::Scene* next = factory ? factory() : HomeScene::create())
        stagekit::Director::getInstance()->replaceScene(next);
}
