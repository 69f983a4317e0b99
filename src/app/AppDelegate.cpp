#include "app/AppDelegate.h"

#include "app/GameConfig.h"
#include "app/LoadingScene.h"
#include "app/Names.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "language/CSingleton.h"
#include "language/CStrinCfg.h"
#include "package/PackageDecoding.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/base/Random.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/FileUtils.h"

#include <cstdlib>
#include <ctime>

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

AppDelegate::AppDelegate() {
    // The game's own folder in the user's data home, unless a writable path was chosen.
    FileUtils::getInstance()->setApplicationName(kApplicationName);
    // The time counts whole seconds, so two starts within the same second get the same sequence
    // from this generator.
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
    package_decoding::install();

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

// Whatever is stopped here needs its counterpart in applicationWillEnterForeground, or it stays
// stopped after the return.
void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationDidLeave() {
    pauseRun();
}

void AppDelegate::pauseRun() {
    stagekit::NotificationCenter::getInstance()->postNotification(names::kPauseNotification);
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}
