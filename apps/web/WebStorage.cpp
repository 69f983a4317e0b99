#include "apps/web/WebStorage.h"

#include <emscripten.h>

#include <memory>

namespace {

// `done` is a void (*)(void* user, int ok).
// A copy runs at once after every write: the changed files go into IndexedDB (IDBFS's own
// database and entries) in a transaction begun and committed before the write's task ends,
// so a tab closed right after still gets it. IDBFS's own copy first lists the database,
// which a closing tab may not live through. Which files changed is told by their times
// against those stored, and a file written since the millisecond of the last copy is put
// again, as a second write within that millisecond keeps the time. Files gone are deleted (a
// stale journal would be replayed into the store).
EM_JS(void, webStorageMount, (const char* folder, void* done, void* user), {
    var path = UTF8ToString(folder);
    var mount = {mountpoint : path};
    var state = Module.webStorage = {saving : false, started : 0, finished : 0};
    // Each file's modification time in the database, as this page last read or put it; null
    // while unknown (the database could not be read, or a copy failed and it is read again).
    var stored = null;
    var lastCopy = 0;
    var running = 0;
    var again = false;
    var fail = function(what, error) {
        console.error('melodybloom: ' + what + ' failed: ' + error);
    };
    var remember = function(entries) {
        stored = {};
        for (var key in entries)
            stored[key] = entries[key].timestamp.getTime();
        lastCopy = Date.now();
    };
    var readStored = function() {
        IDBFS.getRemoteSet(
            mount, function(error, remote) {
                if (error)
                    return fail('reading the stored files', error);
                remember(remote.entries);
                if (again)
                    copy();
            });
    };
    var copy = function() {
        var db = IDBFS.dbs[path];
        if (!db || !stored) {
            again = true;
            return;
        }
        again = false;
        // IDBFS lists the folder and reads its files synchronously: all of this stays in
        // the write's task.
        var local = null;
        IDBFS.getLocalSet(
            mount, function(error, set) {
                if (error)
                    fail('listing the files', error);
                else
                    local = set.entries;
            });
        if (!local)
            return;
        var put = [];
        var removed = [];
        for (var key in local) {
            var time = local[key].timestamp.getTime();
            if (stored[key] != time || time >= lastCopy)
                put.push(key);
        }
        for (var key in stored)
            if (!(key in local))
                removed.push(key);
        lastCopy = Date.now();
        if (!put.length && !removed.length)
            return;
        var transaction;
        try {
            transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
            var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
            // Folders before their files; files before their folders when removed.
            put.sort().forEach(function(key) {
                IDBFS.loadLocalEntry(
                    key, function(error, entry) {
                        if (error)
                            throw error;
                        files.put(entry, key);
                        stored[key] = entry.timestamp.getTime();
                    });
            });
            removed.sort().reverse().forEach(function(key) {
                files.delete(key);
                delete stored[key];
            });
            if (transaction.commit)
                transaction.commit();
        } catch (e) {
            try {
                transaction.abort();
            } catch (ignored) {
            }
            stored = null;
            readStored();
            return fail('saving the store', e);
        }
        running++;
        state.started++;
        state.saving = true;
        var ended = function() {
            running--;
            state.finished++;
            state.saving = running > 0;
        };
        transaction.oncomplete = ended;
        transaction.onabort = function() {
            ended();
            fail('saving the store', transaction.error);
            // What the database holds is not known any more: it is read again, and the next
            // save copies what differs.
            stored = null;
            readStored();
        };
    };
    state.save = copy;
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
            if (error) {
                // Nothing is copied over a database that could not be read.
                fail('reading the store', error);
            } else {
                // The folder now holds what the database holds, with its times.
                IDBFS.getLocalSet(
                    mount, function(listError, set) {
                        if (listError)
                            return readStored();
                        remember(set.entries);
                    });
            }
            wasmTable.get(done)(user, error ? 0 : 1);
        });
});

EM_JS(void, webStorageSave, (), {
    if (Module.webStorage)
        Module.webStorage.save();
});

} // namespace

namespace web_storage {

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

} // namespace web_storage
