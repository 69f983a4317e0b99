/*
 * Keeps settings as text rows in one SQLite table and converts them to typed values on the way in
 * and out. Getters go through readValue and setters through writeValue, reusing the statements
 * that openConnection prepared. A damage code on either path leads to recover, which closes the
 * connection, moves the file away and opens an empty store. When no store could be opened _db
 * stays null: reads then fall back to the caller's default and writes end in reportWriteFailure.
 * The chosen path and the write listener live outside the instance, so both outlast it.
 */
#include "stagekit/platform/UserDefault.h"

#include "stagekit/base/NumberText.h"
#include "stagekit/platform/FileUtils.h"

#include <sqlite3.h>

#include <cstdio>
#include <sys/stat.h>

namespace stagekit {

namespace {

// Suffixes of the files SQLite keeps beside a store.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff gives 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

int execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Binds the key (and value) and runs one step; the statement is reset by the caller.
int run(sqlite3_stmt* statement, const char* key, const std::string* value) {
    sqlite3_reset(statement);
    // Bindings survive a reset, so they are cleared to keep an earlier call's values out of this
    // one.
    sqlite3_clear_bindings(statement);
    sqlite3_bind_text(statement, 1, key, -1, SQLITE_TRANSIENT);
    if (value)
        sqlite3_bind_text(statement, 2, value->data(), static_cast<int>(value->size()),
                          SQLITE_TRANSIENT);
    // The statement is left un-reset on purpose: readValue still has to take the column from the
    // current row.
    return sqlite3_step(statement);
}

std::string& storePathOverride() {
    static std::string path;
    return path;
}

UserDefault::WriteListener& writeListener() {
    static UserDefault::WriteListener listener;
    return listener;
}

} // namespace

void UserDefault::setWriteListener(WriteListener listener) {
    writeListener() = std::move(listener);
}

void UserDefault::notifyWritten() {
    if (writeListener())
        writeListener()();
}

UserDefault* UserDefault::getInstance() {
    return &Singleton<UserDefault>::getInstance();
}

void UserDefault::destroyInstance() {
    Singleton<UserDefault>::releaseInstance();
}

std::string UserDefault::getStorePath() {
    if (!storePathOverride().empty())
        return storePathOverride();
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

// The path is read when an instance is constructed; a store already open keeps its own _path,
// which recover uses too.
void UserDefault::setStorePath(const std::string& path) {
    storePathOverride() = path;
}

UserDefault::UserDefault() {
    open(getStorePath());
}

UserDefault::~UserDefault() {
    close();
}

// Only damage earns a second try, on a fresh file. Other errors, such as a missing permission or a
// lock that outlasts the timeout, leave the file where it is and the instance without a
// connection.
bool UserDefault::open(const std::string& path) {
    _path = path;
    int rc = openConnection(path);
    if (isDamage(rc)) {
        close();
        moveAside(path);
        rc = openConnection(path);
    }
    if (rc != SQLITE_OK) {
        close();
        return false;
    }
    return true;
}

// Stops at the first failing step and returns its code, leaving _db and any prepared statements as
// they are; the callers run close() on failure to release them.
int UserDefault::openConnection(const std::string& path) {
    int rc =
        sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_extended_result_codes(_db, 1);
    // Another process of the game (or a test) may hold the lock for a moment.
    sqlite3_busy_timeout(_db, 5000);

    // Garbage bytes fail here already (not a database); a torn file fails the check.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(check);
    // Compared before the finalize below, which frees the column text.
    bool ok = rc == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    // A code such as SQLITE_BUSY says nothing about the content, so it is passed on as it is and
    // the file is not treated as damaged.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return rc;
    // The check ran but listed problems instead of "ok"; returning SQLITE_CORRUPT makes isDamage
    // true, so open moves the file aside.
    if (!ok)
        return SQLITE_CORRUPT;

    // Rollback journal with EXTRA sync: a commit is on disk, journal removal included, before
    // the statement returns.
    if ((rc = execute(_db, "PRAGMA journal_mode=DELETE")) != SQLITE_OK)
        return rc;
    if ((rc = execute(_db, "PRAGMA synchronous=EXTRA")) != SQLITE_OK)
        return rc;
    // An existing table named data is left alone even if its columns differ; preparing the
    // statements below brings that out.
    rc = execute(_db, "CREATE TABLE IF NOT EXISTS data (key TEXT PRIMARY KEY, value TEXT)");
    if (rc != SQLITE_OK)
        return rc;

    const struct {
        const char* sql;
        sqlite3_stmt** statement;
    } statements[] = {
        {"SELECT value FROM data WHERE key = ?1", &_select},
        {"INSERT OR REPLACE INTO data (key, value) VALUES (?1, ?2)", &_upsert},
        {"DELETE FROM data WHERE key = ?1", &_delete},
    };
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v2(_db, s.sql, -1, s.statement, nullptr);
        // A database whose table is not ours cannot hold the store either.
        if (rc == SQLITE_ERROR)
            return SQLITE_CORRUPT;
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// Statements are finalized first because sqlite3_close_v2 keeps a connection alive while any
// remain. Finalizing null does nothing, so this also suits a half-opened store or a second call.
void UserDefault::close() {
    for (sqlite3_stmt** statement : {&_select, &_upsert, &_delete}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

void UserDefault::moveAside(const std::string& path) {
    // A store in memory has no file; one of that name in the working folder is not ours.
    if (path == kInMemory)
        return;
    std::string aside;
    // Takes the first free number, so earlier damaged copies are kept: with ".damaged-1" present
    // the store becomes ".damaged-2" and its journal ".damaged-2-journal".
    for (int n = 1;; ++n) {
        aside = path + ".damaged-" + std::to_string(n);
        if (!exists(aside))
            break;
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        std::remove(path.c_str());
    // A journal left by the damaged store must not be replayed into the fresh one.
    for (const char* suffix : kCompanionSuffixes) {
        std::string companion = path + suffix;
        if (exists(companion) && std::rename(companion.c_str(), (aside + suffix).c_str()) != 0)
            std::remove(companion.c_str());
    }
}

// The close must come first, as the file is about to be renamed. If the reopen fails, _db stays
// null and the instance goes on without a store.
bool UserDefault::recover() {
    close();
    moveAside(_path);
    if (openConnection(_path) != SQLITE_OK) {
        close();
        return false;
    }
    return true;
}

bool UserDefault::readValue(const char* key, std::string& value) {
    if (!key || !_db)
        return false;
    int rc = run(_select, key, nullptr);
    // An empty string counts as found; only a missing row or an SQL NULL does not.
    bool found = rc == SQLITE_ROW && sqlite3_column_type(_select, 0) != SQLITE_NULL;
    if (found) {
        const unsigned char* text = sqlite3_column_text(_select, 0);
        // Copied by byte count, so embedded zero bytes survive, and before the reset, which
        // invalidates the text pointer.
        value.assign(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(_select, 0)));
    }
    sqlite3_reset(_select);
    if (isDamage(rc))
        recover(); // the fresh store holds nothing, so the default stands
    return found;
}

void UserDefault::writeValue(const char* key, const std::string& value) {
    if (!key)
        return;
    // This code stands if there is no connection and the loop never runs, so the loss is still
    // reported.
    int rc = SQLITE_CANTOPEN;
    // The second attempt is for a damaged store: once recover has opened a fresh one, the same
    // value is written there. Success or any other error ends the loop after one pass.
    for (int attempt = 0; attempt < 2 && _db; ++attempt) {
        rc = run(_upsert, key, &value);
        sqlite3_reset(_upsert);
        if (rc == SQLITE_DONE)
            notifyWritten();
        if (!isDamage(rc) || !recover())
            break;
    }
    reportWriteFailure(rc);
}

// Called after successes too, hence the SQLITE_DONE test. The flag belongs to the instance and
// recover does not clear it.
void UserDefault::reportWriteFailure(int rc) {
    if (rc == SQLITE_DONE || _writeFailureReported)
        return;
    _writeFailureReported = true;
    std::fprintf(stderr,
                 "UserDefault: cannot write %s (%s); values set from now on may not be kept\n",
                 _path.c_str(), sqlite3_errstr(rc));
}

// True for any stored text, even one that a typed getter cannot parse and answers with its
// default.
bool UserDefault::hasKey(const char* key) {
    std::string value;
    return readValue(key, value);
}

void UserDefault::deleteValueForKey(const char* key) {
    if (!key)
        return;
    if (!_db) {
        reportWriteFailure(SQLITE_CANTOPEN);
        return;
    }
    int rc = run(_delete, key, nullptr);
    sqlite3_reset(_delete);
    // SQLite also reports SQLITE_DONE when no row matched, so the listener runs for an absent key
    // as well.
    if (rc == SQLITE_DONE)
        notifyWritten();
    // No retry is needed after damage: the fresh store does not hold the key anyway.
    if (isDamage(rc))
        recover();
    else
        reportWriteFailure(rc);
}

// Accepts just the two words setBoolForKey writes; a stored "1" yields the default.
bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string text;
    if (!readValue(key, text))
        return defaultValue;
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string text;
    int value;
    // `value` has no initial value and is read only when both calls succeed; text that does not
    // parse counts as missing.
    return readValue(key, text) && parseNumber(text, value) ? value : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::string text;
    float value;
    return readValue(key, text) && parseNumber(text, value) ? value : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::string text;
    double value;
    return readValue(key, text) && parseNumber(text, value) ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string text;
    return readValue(key, text) ? text : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    writeValue(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    writeValue(key, formatNumber(value));
}

void UserDefault::setFloatForKey(const char* key, float value) {
    writeValue(key, formatNumber(value));
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    writeValue(key, formatNumber(value));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    writeValue(key, value);
}

} // namespace stagekit
