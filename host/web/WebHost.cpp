/*
 * Connects the shared bridge host to a browser page. Notes and preloading go to WebNotePlayer,
 * whose report of a finished preload returns to the game through the exported function that the
 * Java side calls on a phone. A locale given in the options wins; the browser is asked only when
 * it is empty.
 */
#include "host/web/WebHost.h"

#include "bridge/BridgeCallbacks.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// The browser's language as a string the caller frees.
EM_JS(char*, webHostBrowserLanguage, (), {
    var language = (typeof navigator != 'undefined' && navigator.language) || '';
    var size = lengthBytesUTF8(language) + 1;
    var out = _malloc(size);
    stringToUTF8(language, out, size);
    return out;
});

} // namespace

std::string WebHost::browserLanguage() {
    char* language = webHostBrowserLanguage();
    std::string result = language ? language : "";
    // The script side took this memory with _malloc, so it is given back here once copied.
    std::free(language);
    return result;
}

WebHost::WebHost(const WebHostOptions& options)
    : BridgeHost(DeviceLocale::parse(options.locale.empty() ? browserLanguage() : options.locale),
                 options.adsAvailable, ""),
      _onWritten(options.onWritten) {
    _notes = std::make_unique<WebNotePlayer>([](const WebNotePlayer&) {
        log("notes preloaded");
        Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted(nullptr, nullptr);
    });
}

WebHost::~WebHost() {
    // The methods go before the player, because playSound and startPreload use `_notes` without a
    // null check.
    unregisterMethods();
    _notes.reset();
}

void WebHost::startPreload() {
    _notes->startPreload();
}

void WebHost::playSound(const std::string& path) {
    _notes->playSound(path);
}

void WebHost::shareImage(const std::string&, const std::string&, const std::string&) {
    showMessage("Sharing opened (simulated)");
}

void WebHost::onAnalyticsWritten() {
    if (_onWritten)
        _onWritten();
}
