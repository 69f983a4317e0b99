#include "apps/web/WebStorage.h"

#include <emscripten.h>

#include <memory>

namespace {

// `done` is a void (*)(void* user, int ok).
EM_JS(void, webStorageMount, (const char* folder, void* done, void* user), {
    var path = UTF8ToString(folder);
    var state = Module.webStorage = {saving : false, again : false, started : 0, finished : 0};
    state.save = function() {
        if (state.saving) {
            state.again = true;
            return;
        }
        state.saving = true;
        state.started++;
        FS.syncfs(
            false, function(error) {
                if (error)
                    console.error('melodybloom: saving the store failed: ' + error);
                state.saving = false;
                state.finished++;
                if (state.again) {
                    state.again = false;
                    state.save();
                }
            });
    };
    try {
        FS.mkdir(path);
    } catch (e) {
    }
    FS.mount(IDBFS, {}, path);
    document.addEventListener(
        'visibilitychange', function() {
            if (document.visibilityState == 'hidden')
                state.save();
        });
    window.addEventListener(
        'pagehide', function() { state.save(); });
    FS.syncfs(
        true, function(error) {
            if (error)
                console.error('melodybloom: reading the store failed: ' + error);
            wasmTable.get(done)(user, error ? 0 : 1);
        });
});

EM_JS(void, webStorageSave, (), {
    if (Module.webStorage)
        Module.webStorage.save();
});

EM_JS(int, webStorageCount, (int finished), {
    var state = Module.webStorage;
    return state ? (finished ? state.finished : state.started) : 0;
});

} // namespace

namespace WebStorage {

void mount(const std::string& folder, std::function<void(bool)> done) {
    auto* pending = new std::function<void(bool)>(std::move(done));
    void (*finished)(void*, int) = [](void* user, int ok) {
        std::unique_ptr<std::function<void(bool)>> owned(
            static_cast<std::function<void(bool)>*>(user));
        if (*owned)
            (*owned)(ok != 0);
    };
    webStorageMount(folder.c_str(), reinterpret_cast<void*>(finished), pending);
}

void save() {
    webStorageSave();
}

int savesStarted() {
    return webStorageCount(0);
}

int savesFinished() {
    return webStorageCount(1);
}

} // namespace WebStorage
