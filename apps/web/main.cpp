// MelodyBloom in a browser page: the same engine, game and package as the desktop, on the web
// backend and the web host. Start-up waits for the stored progress (IndexedDB) and the fonts,
// then the loading scene goes on to the home scene and the browser runs the frames.
// The page's address may ask for "?play=ID" (a run of that song pushed on the home scene once
// loaded), "&autoplay=1" (the bot plays every run), "&miss=R" (the bot lets row R go by
// untouched, which ends the run), "?lang=fr-FR", "?ads=off", "?keys=1" (keyboard play: the
// keys A S D F play the four columns, as the desktop's --keys) and "?scene=gallery" (the
// engine's sample scene instead of the game). Escape or Backspace is Back, and pauses a run.
// What the page's tests read of the game is in PageHooks.
#include "apps/gallery/GalleryScene.h"
#include "apps/web/MidiFilePicker.h"
#include "apps/web/PageAddress.h"
#include "apps/web/PageHooks.h"
#include "apps/web/WebStorage.h"
#include "host/web/WebHost.h"

#include "app/AppDelegate.h"
#include "app/CAdsDelegate.h"
#include "app/LoadingScene.h"
#include "app/Names.h"
#include "game/AutoPlayer.h"
#include "game/GameOverScene.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "game/PauseOnBack.h"
#include "home/HomeScene.h"
#include "language/MultiLanguageManager.h"
#include "song/SongKeyboardManager.h"

#include "stagekit/backends/web/WebRunner.h"
#include "stagekit/backends/web/WebTextBackend.h"
#include "stagekit/backends/web/WebView.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace stagekit;

namespace {

const char* const kPackageDir = "/package/";
const char* const kDataDir = "/data";

// A parameter of the page's address, as a string the caller frees ("" when absent).
EM_JS(char*, webPageParameter, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

// Tells the page (and its tests) how start-up went: "ready", or the reason it stopped.
EM_JS(void, webPageStatus, (const char* status), {
    var text = UTF8ToString(status);
    Module.melodybloomStatus = text;
    console.log('melodybloom: ' + text);
    if (Module.onStatus)
        Module.onStatus(text);
});

// The running scene's kind ("loading", "home", "game", "result", "other"), when it changes.
EM_JS(void, webPageScene, (const char* scene), {
    Module.melodybloomScene = UTF8ToString(scene);
    var times = Module.sceneTimes || (Module.sceneTimes = {});
    if (times[Module.melodybloomScene] == undefined)
        times[Module.melodybloomScene] = performance.now();
    console.log('melodybloom: scene ' + Module.melodybloomScene);
});

// The game's language (its folder key), for the page's credits.
EM_JS(void, webPageLanguage, (const char* folder),
      { Module.melodybloomLanguage = UTF8ToString(folder); });

// Every frame's step time in milliseconds, the last few thousand, for measuring in the page.
EM_JS(void, webPageFrame, (double stepMs), {
    var times = Module.stepTimes || (Module.stepTimes = []);
    if (times.length >= 20000)
        times.shift();
    times.push(stepMs);
});

// The address of a file of the page: the site names its large files by their hashes.
EM_JS(char*, webPageFile, (const char* name), {
    var file = UTF8ToString(name);
    var value = (typeof melodybloomFiles != "undefined" && melodybloomFiles[file]) || file;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

std::string parameter(const char* name) {
    char* value = webPageParameter(name);
    std::string result = value ? value : "";
    std::free(value);
    return result;
}

std::string pageFile(const char* name) {
    char* value = webPageFile(name);
    std::string result = value ? value : "";
    std::free(value);
    return result;
}

bool isCjk(LanguageType type) {
    return type == LANGUAGE_CHINESE || type == LANGUAGE_CHINESE_TRADITION ||
           type == LANGUAGE_KOREAN || type == LANGUAGE_JAPANESE;
}

// Whether the game starts in Chinese, Japanese or Korean: the language the player chose before,
// else the one the address asks for, else the browser's.
bool startsInCjk() {
    UserDefault* store = UserDefault::getInstance();
    if (store->hasKey(MultiLanguageManager::kStoreKey))
        return isCjk(static_cast<LanguageType>(
            store->getIntegerForKey(MultiLanguageManager::kStoreKey, LANGUAGE_ENGLISH)));
    const std::string asked = parameter("lang").substr(0, 2);
    const std::string code = asked.empty() ? WebHost::browserLanguage().substr(0, 2) : asked;
    return code == "zh" || code == "ja" || code == "ko";
}

const char* sceneKind(Scene* scene) {
    if (!scene)
        return "none";
    if (dynamic_cast<LoadingScene*>(scene))
        return "loading";
    if (dynamic_cast<HomeScene*>(scene))
        return "home";
    if (dynamic_cast<GameScene*>(scene))
        return "game";
    if (dynamic_cast<GameOverScene*>(scene))
        return "result";
    return "other";
}

// What runs the game; never destroyed, the page ends it.
struct WebGame {
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<WebRunner> runner;
    std::unique_ptr<WebHost> host;
    int playSong = 0; // the deep link's song, 0 for none
    bool autoplay = false;
    bool loaded = false;
    Scene* lastScene = nullptr; // compared only, never used
};
WebGame* game = nullptr;

// After every frame: the deep link once the loading scene is done, and the scene's kind.
void afterFrame(double stepMs) {
    webPageFrame(stepMs);
    Scene* running = Director::getInstance()->getRunningScene();
    if (running != game->lastScene) {
        game->lastScene = running;
        webPageScene(sceneKind(running));
    }
    if (game->loaded || !running || dynamic_cast<LoadingScene*>(running))
        return;
    game->loaded = true;
    webPageLanguage(MultiLanguageManager::getInstance()->getCurLanguageString().c_str());
    if (game->playSong == 0)
        return;
    // Anyone can type an address: a link to a song the player has not unlocked opens the song
    // list at it instead, where it unlocks as usual.
    if (auto* home = dynamic_cast<HomeScene*>(running)) {
        if (home->showLockedSong(game->playSong))
            return;
    }
    const std::string whyNot = pushGameSceneOfSong(game->playSong);
    if (!whyNot.empty())
        webPageStatus(whyNot.c_str());
}

// Hands every frame's step time to afterFrame.
struct AfterFrame : Runner::Observer {
    void onFrame(double seconds) override { afterFrame(seconds * 1000.0); }
};

// The gallery instead of the game. The page exports the game's callbacks: what the host reports
// reaches the gallery through the game's own receivers.
void showGallery() {
    GalleryScene* gallery = GalleryScene::create();
    if (!gallery)
        return;
    NotificationCenter::getInstance()->addObserver(
        gallery, [](Ref*) { GalleryScene::notesReady(); }, names::kPreloadNotification);
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    ads->setViewedCallback([] { GalleryScene::videoEnded(GalleryScene::VideoOutcome::VIEWED); });
    ads->setClickedCallback([] { GalleryScene::videoEnded(GalleryScene::VideoOutcome::CLICKED); });
    ads->setCanceledCallback(
        [] { GalleryScene::videoEnded(GalleryScene::VideoOutcome::CANCELED); });
    Director::getInstance()->replaceScene(gallery);
}

void launch() {
    // Every value the game stores reaches the browser's storage at once.
    UserDefault::setWriteListener([] { web_storage::save(); });

    const PageAddress address = PageAddress::read(parameter);
    game = new WebGame();
    game->playSong = address.playSong;
    game->autoplay = address.autoplay;
    game->delegate = std::make_unique<AppDelegate>();
    game->delegate->initGLContextAttrs();
    game->runner = std::make_unique<WebRunner>(WebRunner::Options());
    if (!game->runner->isReady()) {
        webPageStatus("no WebGL: the game cannot draw in this browser");
        return;
    }
    WebHostOptions hostOptions;
    hostOptions.adsAvailable = address.adsAvailable;
    hostOptions.locale = address.locale;
    hostOptions.onWritten = [] { web_storage::save(); };
    game->host = std::make_unique<WebHost>(hostOptions);
    setPageMessageBoard(game->host->getMessageBoard());
    midi_file_picker::install();

    game->delegate->applicationDidFinishLaunching();
    // After the launch, which opens the store the keyboard manager reads.
    SongKeyboardManager::getInstance()->setIsKeyboardModeSupport(address.keys);
    pauseRunsOnBackKey();
    if (address.gallery)
        showGallery();
    // Every run, the result scene's replay and the menus' too, has the bot if asked.
    const bool autoplay = game->autoplay;
    const int missRow = address.missRow;
    setGameSceneMaker([autoplay, missRow]() -> Scene* {
        GameScene* scene = GameScene::create();
        if (autoplay)
            AutoPlayer::attachTo(scene, missRow);
        return scene;
    });
    // A CJK language chosen later fetches its font then.
    NotificationCenter::getInstance()->addObserver(
        game,
        [](Ref*) {
            webPageLanguage(MultiLanguageManager::getInstance()->getCurLanguageString().c_str());
            if (isCjk(MultiLanguageManager::getInstance()->getCurLanguageType()))
                WebTextBackend::loadCjkFont(pageFile("fonts/wqy-microhei.ttf"));
        },
        names::kLanguageNotification);
    static AfterFrame afterFrames;
    game->runner->setObserver(&afterFrames);
    game->runner->run();
    webPageStatus("ready");
}

} // namespace

int main() {
    web_storage::mount(kDataDir, [](bool kept) {
        if (!kept)
            std::printf("melodybloom: the browser keeps no progress; playing without\n");
        FileUtils* files = FileUtils::getInstance();
        files->setPackageRoot(kPackageDir);
        files->setWritablePath(std::string(kDataDir) + "/");
        // The CJK font is large: fetched, and waited for, only for a game in one of its
        // languages.
        const bool waitForCjk = startsInCjk();
        WebTextBackend::loadPackageFonts(std::string(kPackageDir) + "fonts/",
                                         pageFile("fonts/wqy-microhei.ttf"), waitForCjk,
                                         [](int loaded) {
                                             std::printf("melodybloom: %d fonts loaded\n", loaded);
                                             launch();
                                         });
    });
    return 0;
}
