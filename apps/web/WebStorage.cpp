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
    var state = Module.webStorage =
        {saving : false, started : 0, finished : 0, owner : false, reopened : 0};
    // A word to the player over the game, with one button; null text removes it.
    var notice = function(text, button, action) {
        var old = document.getElementById('storage-notice');
        if (old)
            old.remove();
        if (!text)
            return;
        var panel = document.createElement('div');
        panel.id = 'storage-notice';
        panel.style.cssText = 'position:fixed;left:0;right:0;top:0;bottom:0;display:flex;' +
                              'flex-direction:column;align-items:center;justify-content:center;' +
                              'background:rgba(0,0,0,0.85);color:#fff;font:18px sans-serif;' +
                              'text-align:center;padding:24px;z-index:10';
        var line = document.createElement('p');
        line.textContent = text;
        panel.appendChild(line);
        if (button) {
            var press = document.createElement('button');
            press.id = 'storage-notice-button';
            press.textContent = button;
            press.style.cssText = 'font:18px sans-serif;padding:10px 24px';
            press.onclick = action;
            panel.appendChild(press);
        }
        document.body.appendChild(panel);
    };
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
        // A tab that another has taken over writes nothing: its store is no longer the
        // player's latest.
        if (!state.owner)
            return;
        var db = IDBFS.dbs[path];
        if (!db && stored && started) {
            // The connection went without a word (the site's data cleared).
            reopen('gone');
            return;
        }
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
            if (e && e.name == 'InvalidStateError') {
                // The connection closed under the page (its site data was cleared).
                reopen('closed');
                return;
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
    // Clearing the site's data while the page is open closes the database: it is opened
    // again (made afresh, empty) and the whole store is written into it; when it cannot be,
    // the player is told that progress is no longer kept.
    var watch = function(db) {
        if (!db)
            return;
        db.onclose = function() {
            reopen('closed');
        };
        // A deletion waits for open connections: this one steps aside and opens again behind
        // it, which finds the database made afresh.
        db.onversionchange = function() {
            db.close();
            reopen('deleted');
        };
    };
    var reopening = 0;
    var reopen = function(why) {
        if (reopening)
            return;
        console.log('melodybloom: the database of the store was ' + why + ': opening it again');
        // An open asked for while the browser still clears the site may never be answered:
        // after a while it is asked again.
        var attempt = function(tries) {
            var ask = ++reopening;
            delete IDBFS.dbs[path];
            var retry = setTimeout(
                function() {
                    if (reopening != ask)
                        return;
                    if (tries < 5)
                        return attempt(tries + 1);
                    reopening = 0;
                    fail('opening the store again', 'no answer');
                    notice(
                        'Your progress can no longer be saved in this browser. ' +
                            'Reload the page to try again.',
                        'Reload', function() { location.reload(); });
                },
                2000);
            IDBFS.getDB(
                path, function(error, db) {
                    if (reopening != ask)
                        return;
                    clearTimeout(retry);
                    reopening = 0;
                    if (error) {
                        fail('opening the store again', error);
                        notice(
                            'Your progress can no longer be saved in this browser. ' +
                                'Reload the page to try again.',
                            'Reload', function() { location.reload(); });
                        return;
                    }
                    IDBFS.dbs[path] = db;
                    watch(db);
                    state.reopened++;
                    stored = {};
                    lastCopy = 0;
                    copy();
                });
        };
        attempt(1);
    };
    state.save = copy;
    var start = function() {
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
                    watch(IDBFS.dbs[path]);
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
    };

    // One tab owns the store at a time, or the last to write would undo the other's progress.
    // A second tab waits for the first to close; after a moment it says the game is open
    // elsewhere and offers to take over, which reads the store afresh. The tab taken over
    // from writes nothing more and offers to take it back.
    var lockName = 'melodybloom-store';
    var takeOverKey = 'melodybloom-take-over';
    var started = false;
    var offer = null;
    var hold = function() {
        if (state.lost) {
            // Another tab wrote since this one read: only a fresh read may write again.
            location.reload();
            return new Promise(function(){});
        }
        clearTimeout(offer);
        notice(null);
        state.owner = true;
        if (!started) {
            started = true;
            start();
        }
        return new Promise(function(){});
    };
    var lost = function(error) {
        if (!state.owner)
            return;
        state.owner = false;
        state.lost = true;
        console.error('melodybloom: the game was opened in another tab (' + error + ')');
        notice(
            'MelodyBloom was opened in another tab. Progress made here is no longer saved.',
            'Play here', function() {
                sessionStorage.setItem(takeOverKey, '1');
                location.reload();
            });
    };
    var takeOver = function() {
        notice(null);
        navigator.locks.request(lockName, {steal : true}, hold).catch(lost);
    };
    if (!navigator.locks) {
        start();
        state.owner = true;
    } else if (sessionStorage.getItem(takeOverKey)) {
        sessionStorage.removeItem(takeOverKey);
        takeOver();
    } else {
        offer = setTimeout(
            function() { notice('MelodyBloom is open in another tab.', 'Play here', takeOver); },
            1500);
        navigator.locks.request(lockName, hold).catch(lost);
    }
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
