// MelodyBloom in a browser page: the same engine, game and package as the desktop, on the web
// backend and the web host. Start-up waits for the stored progress (IndexedDB) and the fonts,
// then puts the first scene on stage and hands the frames to the browser.
// The page's address may ask for "?scene=board" (the board of the first song, played by the
// bot), "?lang=fr-FR" and "?ads=off".
#include "apps/gallery/BoardScene.h"
#include "apps/gallery/GalleryScene.h"
#include "apps/web/WebStorage.h"
#include "host/web/WebHost.h"

#include "app/AppDelegate.h"
#include "stagekit/backends/web/WebRunner.h"
#include "stagekit/backends/web/WebTextBackend.h"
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

// A parameter of the page's address, "" when absent.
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

// What runs the game; never destroyed, the page ends it.
struct WebGame {
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<WebRunner> runner;
    std::unique_ptr<WebHost> host;
};
WebGame* game = nullptr;

void launch() {
    FileUtils* files = FileUtils::getInstance();
    files->setPackageRoot(kPackageDir);
    files->setWritablePath(std::string(kDataDir) + "/");
    // Every value the game stores reaches the browser's storage at once.
    UserDefault::setWriteListener([] { WebStorage::save(); });

    game = new WebGame();
    game->delegate = std::make_unique<AppDelegate>();
    game->delegate->initGLContextAttrs();
    game->runner = std::make_unique<WebRunner>(WebRunner::Options());
    if (!game->runner->isReady()) {
        webPageStatus("no WebGL: the game cannot draw in this browser");
        return;
    }
    WebHostOptions hostOptions;
    hostOptions.adsAvailable = parameter("ads") != "off";
    hostOptions.locale = parameter("lang");
    hostOptions.onWritten = [] { WebStorage::save(); };
    game->host = std::make_unique<WebHost>(hostOptions);

    const bool board = parameter("scene") == "board";
    bool made = false;
    game->delegate->setFirstSceneFactory([board, &made]() -> Scene* {
        Scene* scene = board ? static_cast<Scene*>(BoardScene::create())
                             : static_cast<Scene*>(GalleryScene::create());
        made = scene != nullptr;
        return scene;
    });
    game->delegate->applicationDidFinishLaunching();
    game->delegate->setFirstSceneFactory(nullptr);
    if (!made) {
        webPageStatus("the first scene could not be built");
        return;
    }
    game->runner->start([](double stepMs) { webPageFrame(stepMs); });
    webPageStatus("ready");
}

} // namespace

int main() {
    WebStorage::mount(kDataDir, [](bool kept) {
        if (!kept)
            std::printf("melodybloom: the browser keeps no progress; playing without\n");
        WebTextBackend::loadPackageFonts(std::string(kPackageDir) + "fonts/", [](int loaded) {
            std::printf("melodybloom: %d fonts loaded\n", loaded);
            launch();
        });
    });
    return 0;
}
