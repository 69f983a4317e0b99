// MelodyBloom in a browser page: the same engine, game and package as the desktop, on the web
// backend and the web host. Start-up waits for the stored progress (IndexedDB) and the fonts,
// then the loading scene goes on to the home scene and the browser runs the frames.
// The page's address may ask for "?play=ID" (a run of that song pushed on the home scene once
// loaded), "&autoplay=1" (the bot plays every run), "&miss=R" (the bot lets row R go by
// untouched, which ends the run), "?lang=fr-FR", "?ads=off", "?keys=1" (keyboard play: the
// keys A S D F play the four columns, as the desktop's --keys) and "?scene=gallery" (the
// engine's sample scene instead of the game). Escape or Backspace is Back, and pauses a run.
#include "apps/gallery/GalleryScene.h"
#include "apps/melodybloom/GameLaunch.h"
#include "apps/melodybloom/PauseOnBack.h"
#include "apps/web/WebStorage.h"
#include "host/common/MessageBoard.h"
#include "host/web/WebHost.h"

#include "app/AppDelegate.h"
#include "app/LoadingScene.h"
#include "app/Names.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/SongRecordModel.h"
#include "game/AutoPlayer.h"
#include "game/BlockNode.h"
#include "game/BlockRow.h"
#include "game/GameOverScene.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "guilib/Classes/gui/MySprite.h"
#include "guilib/Classes/gui/lumUITableView.h"
#include "home/HomeScene.h"
#include "home/SongLayer.h"
#include "language/MultiLanguageManager.h"
#include "song/SongKeyboardManager.h"
#include "song/SongManager.h"

#include "stagekit/backends/web/WebRunner.h"
#include "stagekit/backends/web/WebTextBackend.h"
#include "stagekit/backends/web/WebView.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

#include <emscripten.h>

#include <algorithm>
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
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || '';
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

// Every frame's step time in milliseconds, the last few thousand, for measuring in the page.
EM_JS(void, webPageFrame, (double stepMs), {
    var times = Module.stepTimes || (Module.stepTimes = []);
    if (times.length >= 20000)
        times.shift();
    times.push(stepMs);
});

std::string parameter(const char* name) {
    char* value = webPageParameter(name);
    std::string result = value ? value : "";
    std::free(value);
    return result;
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
    if (game->playSong == 0)
        return;
    SongManager* songs = SongManager::getInstance();
    if (!songs->getSongByID(game->playSong)) {
        webPageStatus(("no song with the ID " + std::to_string(game->playSong)).c_str());
        return;
    }
    songs->loadSong(game->playSong);
    if (!pushGameScene())
        webPageStatus("the game scene could not be made");
}

void launch() {
    FileUtils* files = FileUtils::getInstance();
    files->setPackageRoot(kPackageDir);
    files->setWritablePath(std::string(kDataDir) + "/");
    // Every value the game stores reaches the browser's storage at once.
    UserDefault::setWriteListener([] { WebStorage::save(); });

    game = new WebGame();
    game->playSong = std::atoi(parameter("play").c_str());
    game->autoplay = parameter("autoplay") == "1";
    game->delegate = std::make_unique<AppDelegate>();
    game->delegate->initGLContextAttrs();
    game->runner = std::make_unique<WebRunner>(WebRunner::Options());
    if (!game->runner->isReady()) {
        webPageStatus("no WebGL: the game cannot draw in this browser");
        return;
    }
    // Leaving the page during a run pauses it, as leaving the desktop's window does.
    game->runner->view()->setLeaveCallback(
        [] { NotificationCenter::getInstance()->postNotification(names::kPauseNotification); });
    WebHostOptions hostOptions;
    hostOptions.adsAvailable = parameter("ads") != "off";
    hostOptions.locale = parameter("lang");
    hostOptions.onWritten = [] { WebStorage::save(); };
    game->host = std::make_unique<WebHost>(hostOptions);

    game->delegate->applicationDidFinishLaunching();
    // After the launch, which opens the store the keyboard manager reads.
    SongKeyboardManager::getInstance()->setIsKeyboardModeSupport(parameter("keys") == "1");
    pauseRunsOnBackKey();
    if (parameter("scene") == "gallery") {
        GalleryScene* gallery = GalleryScene::create();
        if (gallery)
            Director::getInstance()->replaceScene(gallery);
    }
    // Every run, the result scene's replay and the menus' too, has the bot if asked.
    const bool autoplay = game->autoplay;
    const std::string miss = parameter("miss");
    const int missRow = miss.empty() ? -1 : std::atoi(miss.c_str());
    setGameSceneMaker([autoplay, missRow]() -> Scene* {
        Scene* scene = createGameScene();
        if (scene && autoplay)
            attachAutoPlayer(scene, missRow);
        return scene;
    });
    game->runner->start(afterFrame);
    webPageStatus("ready");
}

} // namespace

namespace {

bool hasNamed(Node* node, const std::string& name) {
    if (node->getName() == name && node->isVisible())
        return true;
    for (Node* child : node->getChildren())
        if (hasNamed(child, name))
            return true;
    return false;
}

// A copy the page frees with Module._free.
char* mallocCopy(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, out);
    return out;
}

} // namespace

// Whether the running scene shows a node of that name ("quit"), for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int melodybloom_shows(const char* name) {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene && name && hasNamed(scene, name) ? 1 : 0;
}

// The progress the player owns, as JSON for the page's tests: the diamonds, every song's best
// score above 0 and the liked songs. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* melodybloom_progress() {
    std::string json =
        "{\"diamonds\":" + std::to_string(GameData::getInstance()->getDiamondNum()) + ",\"best\":{";
    std::string liked;
    bool first = true;
    for (SongRecordModel* record : SongRecordManager::getInstance()->getRecords()) {
        if (record->getIsLiked())
            liked += (liked.empty() ? "" : ",") + std::to_string(record->getID());
        if (record->getBestScore() <= 0)
            continue;
        json += (first ? "\"" : ",\"") + std::to_string(record->getID()) +
                "\":" + std::to_string(record->getBestScore());
        first = false;
    }
    json += "},\"liked\":[" + liked + "],\"language\":\"" +
            MultiLanguageManager::getInstance()->getCurLanguageString() + "\"}";
    return mallocCopy(json);
}

// Where a finger would tap the next tile of the running game, in the canvas's CSS pixels, as
// "x y", followed by " start" when the tile shows the start label; "" when there is none to
// tap yet (no board, the notes still loading). For the page's tests, which tap it with real
// touches. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* melodybloom_nextTile() {
    std::string where;
    BlocksLayer* board = findBoard(Director::getInstance()->getRunningScene());
    BlockRow* row = board ? AutoPlayer::nextRow(board) : nullptr;
    BlockNode* next = nullptr;
    for (int col = 0; row && col < BlockRow::kColumns && !next; ++col) {
        BlockNode* tile = row->getBlockAtCol(col);
        if (tile && !tile->getIsPlayed())
            next = tile;
    }
    if (next && (!next->getIsStartBlock() || AutoPlayer::canTapStart(board, next))) {
        const Vec2 device = Director::getInstance()->getOpenGLView()->convertToDevice(
            AutoPlayer::pressPoint(board, next));
        where = std::to_string(device.x) + " " + std::to_string(device.y) +
                (next->getIsStartBlock() ? " start" : "");
    }
    return mallocCopy(where);
}

// Where the result scene's "like" or "share" button is, in the canvas's points from its top
// left, as JSON {"x":..,"y":..}; "null" when it is not shown. For the page's tests to touch it
// as a player does. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* melodybloom_result_button(const char* name) {
    auto* scene = dynamic_cast<GameOverScene*>(Director::getInstance()->getRunningScene());
    const std::string which = name ? name : "";
    Node* button = nullptr;
    if (scene && which == "like")
        button = scene->getLikeButton();
    else if (scene && which == "share")
        button = scene->getShareButton();
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!button || !button->isVisible() || !view)
        return mallocCopy("null");
    const Size size = button->getContentSize();
    const Vec2 point =
        view->convertToDevice(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    return mallocCopy("{\"x\":" + std::to_string(point.x) + ",\"y\":" + std::to_string(point.y) +
                      "}");
}

namespace {

// Where a point of the scene is on the canvas, in its points from the top left, as JSON.
std::string canvasPointJson(const Vec2& world) {
    const Vec2 point = Director::getInstance()->getOpenGLView()->convertToDevice(world);
    return "{\"x\":" + std::to_string(point.x) + ",\"y\":" + std::to_string(point.y) + "}";
}

} // namespace

// The home scene for the page's tests, as JSON: the tab shown, where each tab button is, and
// the song list's middle and how far it is scrolled from its top, in design points; "null"
// on another scene. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* melodybloom_home() {
    auto* home = dynamic_cast<HomeScene*>(Director::getInstance()->getRunningScene());
    if (!home)
        return mallocCopy("null");
    std::string json = "{\"tab\":" + std::to_string(home->getCurrentTab()) + ",\"tabs\":[";
    for (int tab = 0; tab < HomeScene::kTabCount; ++tab) {
        const Node* button = home->getTabButton(tab);
        const Size size = button ? button->getContentSize() : Size();
        json += (tab ? "," : "") + (button ? canvasPointJson(button->convertToWorldSpace(
                                                 Vec2(size.width / 2, size.height / 2)))
                                           : std::string("null"));
    }
    json += "]";
    const SongLayer* songs = home->getSongLayer();
    const TableView* list =
        songs && songs->getTable() ? songs->getTable()->getTableView() : nullptr;
    if (list) {
        const Rect view = list->getViewRect();
        json += ",\"list\":" + canvasPointJson(Vec2(view.getMidX(), view.getMidY())) +
                ",\"scrolled\":" +
                std::to_string(list->getContentOffset().y - list->offsetShowingTop().y);
    }
    return mallocCopy(json + "}");
}

// Whether the host's message board shows `text` now, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int melodybloom_shows_message(const char* text) {
    if (!game || !game->host || !text)
        return 0;
    for (const std::string& shown : game->host->getMessageBoard()->getMessages())
        if (shown == text)
            return 1;
    return 0;
}

int main() {
    WebStorage::mount(kDataDir, [](bool kept) {
        if (!kept)
            std::printf("melodybloom: the browser keeps no progress; playing without\n");
        // The CJK font is large: waited for only when the browser's language needs it.
        const std::string language = WebHost::browserLanguage().substr(0, 2);
        const std::string asked = parameter("lang").substr(0, 2);
        auto isCjk = [](const std::string& code) {
            return code == "zh" || code == "ja" || code == "ko";
        };
        const bool waitForCjk = isCjk(asked.empty() ? language : asked);
        WebTextBackend::loadPackageFonts(std::string(kPackageDir) + "fonts/",
                                         "fonts/wqy-microhei.ttf", waitForCjk, [](int loaded) {
                                             std::printf("melodybloom: %d fonts loaded\n", loaded);
                                             launch();
                                         });
    });
    return 0;
}
