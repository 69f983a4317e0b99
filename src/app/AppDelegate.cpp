#include "app/AppDelegate.h"

#include "app/DataDecode.h"
#include "app/GameConfig.h"
#include "app/LoadingScene.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "language/CSingleton.h"
#include "language/CStrinCfg.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/base/Random.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/platform/FileUtils.h"

#include <cstdlib>
#include <ctime>

#ifndef MELODYBLOOM_ASSET_KEY
#error "MELODYBLOOM_ASSET_KEY is a build setting of the game library"
#endif

using stagekit::Director;
using stagekit::FileUtils;
using stagekit::GLView;
using stagekit::SimpleAudioEngine;
using stagekit::Size;

namespace {
const char* const kApplicationName = "melodybloom";
const char* const kViewTitle = "My Game";
const Size kDesktopFrameSize(360.0f, 640.0f);
const Size kDesignDeviceSize(720.0f, 1280.0f);
} // namespace

int32_t AppDelegate::getAssetKey() {
    return static_cast<int32_t>(static_cast<int64_t>(MELODYBLOOM_ASSET_KEY));
}

void AppDelegate::installPackageDecoding() {
    FileUtils* files = FileUtils::getInstance();
    files->setDataDecodeFun(lum_DataDecodeFun);
    files->setEnableDataCrypto("png", getAssetKey());
    files->setEnableDataCrypto("jpg", getAssetKey());
}

AppDelegate::AppDelegate() {
    // The game's own folder in the user's data home, unless a writable path was chosen.
    FileUtils::getInstance()->setApplicationName(kApplicationName);
    srand48(static_cast<long>(std::time(nullptr)));
    stagekit::RandomEngine::seedFromClock();
}

AppDelegate::~AppDelegate() {
    CSingleton<CStrinCfg>::releaseInstance();
    SimpleAudioEngine::end();
}

void AppDelegate::initGLContextAttrs() {
    stagekit::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // Before any picture is read: package pictures may be scrambled.
    installPackageDecoding();

    Director* director = Director::getInstance();
    if (!director->getOpenGLView() && _viewFactory) {
        GLView* view = _viewFactory(kViewTitle, kDesktopFrameSize);
        if (view)
            director->setOpenGLView(view);
    }
    director->setDisplayStats(false);

    // Files kept under "english" are found by their bare names too, after everything else.
    FileUtils::getInstance()->addSearchPath("english");

    GameConfig::setDesignDeviceSize(kDesignDeviceSize);
    GameConfig::getInstance()->adpativeScreen();

    // Every menu, the result and the listening scene start a run through the launcher.
    setGameSceneMaker([] { return GameScene::create(); });
    director->replaceScene(LoadingScene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}
