#include "stagekit/platform/UserDefault.h"

#include "stagekit/base/NumberText.h"
#include "stagekit/platform/FileUtils.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <sys/stat.h>

namespace stagekit {

namespace {

// Suffixes of the files SQLite keeps beside a store.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};
// Where the values read from a damaged store are written before the new store takes its name.
const char* const kSalvageSuffix = ".salvage";

using Rows = std::vector<std::pair<std::string, std::string>>;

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

void removeWithCompanions(const std::string& path) {
    std::remove(path.c_str());
    for (const char* suffix : kCompanionSuffixes)
        std::remove((path + suffix).c_str());
}

const char* columnText(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
}

std::string columnString(sqlite3_stmt* statement, int column) {
    const char* text = columnText(statement, column);
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// True when `data` is a table whose `key` column alone is unique, as every store we make is:
// without that a set appends a second row and a get finds the first.
bool hasUniqueKey(sqlite3* db) {
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA index_list(data)", -1, &list, nullptr) != SQLITE_OK)
        return false;
    std::vector<std::string> uniqueIndexes;
    while (sqlite3_step(list) == SQLITE_ROW) {
        // seq, name, unique, origin, partial
        if (sqlite3_column_int(list, 2) == 1 && sqlite3_column_int(list, 4) == 0 &&
            columnText(list, 1))
            uniqueIndexes.push_back(columnString(list, 1));
    }
    sqlite3_finalize(list);
    for (const std::string& index : uniqueIndexes) {
        sqlite3_stmt* info = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_index_info(?1)", -1, &info, nullptr) !=
            SQLITE_OK)
            continue;
        sqlite3_bind_text(info, 1, index.c_str(), -1, SQLITE_TRANSIENT);
        int columns = 0;
        bool onKey = false;
        while (sqlite3_step(info) == SQLITE_ROW) {
            ++columns;
            const char* name = columnText(info, 0);
            onKey = name && std::string(name) == "key";
        }
        sqlite3_finalize(info);
        if (columns == 1 && onKey)
            return true;
    }
    return false;
}

bool dataIsATable(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'data'",
                           -1, &statement, nullptr) != SQLITE_OK)
        return false;
    bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

// The values set are UTF-8 texts without NUL bytes. A row with a NUL ran past the end of a file
// cut short (SQLite fills the missing bytes with zeros); one that is no UTF-8 was read from a
// damaged cell.
bool isStoredText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t follow;
        if (c == 0)
            return false;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xc2 && c <= 0xdf)
            follow = 1;
        else if (c >= 0xe0 && c <= 0xef)
            follow = 2;
        else if (c >= 0xf0 && c <= 0xf4)
            follow = 3;
        else
            return false;
        if (text.size() - i <= follow)
            return false;
        for (size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

// Rows and index entries a salvage reads at most.
constexpr std::int64_t kSalvageSteps = 1000000;

// Reads the rows of the table in rowid order without its index, from the first rowid at or
// above `from`, until the end or the first row that cannot be read. True at the end. With a
// unique key a key met twice is damage, and the first reading stands; without one every set
// appended a row, and the latest stands.
bool readRowsFrom(sqlite3_stmt* scan, bool uniqueKey, std::int64_t& from,
                  std::map<std::string, std::string>& rows, std::int64_t& steps) {
    sqlite3_reset(scan);
    sqlite3_bind_int64(scan, 1, from);
    int rc;
    while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
        if (--steps <= 0)
            return true; // damage that leads the scan round in circles: keep what was read
        std::int64_t rowid = sqlite3_column_int64(scan, 0);
        if (columnText(scan, 1) && columnText(scan, 2)) {
            std::string key = columnString(scan, 1);
            std::string value = columnString(scan, 2);
            if (isStoredText(key) && isStoredText(value) && (!uniqueKey || !rows.count(key)))
                rows[key] = value;
        }
        if (rowid == std::numeric_limits<std::int64_t>::max())
            return true;
        // A damaged cell may carry a rowid out of order: read, but never a reason to go back
        // and read the same rows again after the next damage.
        if (rowid >= from)
            from = rowid + 1;
    }
    return rc == SQLITE_DONE;
}

// Whether a scan starting at `from` gets past its first step.
bool startsCleanly(sqlite3_stmt* scan, std::int64_t from, std::int64_t& steps) {
    if (--steps <= 0)
        return false;
    sqlite3_reset(scan);
    sqlite3_bind_int64(scan, 1, from);
    int rc = sqlite3_step(scan);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Every key and value that can still be read from a store's table, row by row: a full scan by
// rowid that never touches the index (which may be what is damaged), stepping over the rowids
// that cannot be read. `seen` also counts the keys the index still names, so that values lost
// with a damaged table page are counted.
Rows salvageRows(sqlite3* db, int& seen) {
    seen = 0;
    std::map<std::string, std::string> rows;
    // Lets a file cut short be read up to where it ends (the connection is only read from and
    // closed after).
    if (db)
        execute(db, "PRAGMA writable_schema=ON");
    if (!db || !dataIsATable(db))
        return {};
    const bool uniqueKey = hasUniqueKey(db);
    // A store holds hundreds of rows; damage can make a scan run on for ever.
    std::int64_t steps = kSalvageSteps;
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, key, value FROM data NOT INDEXED WHERE rowid >= ?1 "
                           "ORDER BY rowid",
                           -1, &scan, nullptr) == SQLITE_OK) {
        std::int64_t from = std::numeric_limits<std::int64_t>::min();
        while (!readRowsFrom(scan, uniqueKey, from, rows, steps)) {
            // The rows from `from` on cannot be reached: find the first start past the damage,
            // doubling the stride until a start reads, then halving back to its edge.
            const std::int64_t max = std::numeric_limits<std::int64_t>::max();
            std::int64_t bad = from, good = 0;
            bool found = false;
            for (std::int64_t stride = 1; bad <= max - stride;
                 stride = stride > max / 2 ? max : stride * 2) {
                if (startsCleanly(scan, bad + stride, steps)) {
                    good = bad + stride;
                    found = true;
                    break;
                }
                bad += stride;
            }
            if (!found)
                break;
            while (good - bad > 1) {
                std::int64_t middle = bad + (good - bad) / 2;
                (startsCleanly(scan, middle, steps) ? good : bad) = middle;
            }
            from = good;
        }
        sqlite3_finalize(scan);
    } else if (sqlite3_prepare_v2(db, "SELECT 0, key, value FROM data", -1, &scan, nullptr) ==
               SQLITE_OK) {
        // A table without rowids: read in its own order until the first failure.
        std::int64_t from = 0;
        readRowsFrom(scan, uniqueKey, from, rows, steps);
        sqlite3_finalize(scan);
    }

    std::set<std::string> keys;
    for (const auto& row : rows)
        keys.insert(row.first);
    sqlite3_stmt* index = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM data ORDER BY key", -1, &index, nullptr) ==
        SQLITE_OK) {
        while (--steps > 0 && sqlite3_step(index) == SQLITE_ROW) {
            if (columnText(index, 0))
                keys.insert(columnString(index, 0));
        }
        sqlite3_finalize(index);
    }
    seen = static_cast<int>(keys.size());
    return Rows(rows.begin(), rows.end());
}

// `texts` as a JSON array of strings.
std::string jsonArray(const std::vector<std::string>& texts) {
    std::string json = "[";
    for (const std::string& text : texts) {
        if (json.size() > 1)
            json += ',';
        json += '"';
        for (char c : text) {
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                json += escaped;
            } else {
                json += c;
            }
        }
        json += '"';
    }
    return json + "]";
}

std::vector<UserDefault::SalvageReport>& pendingReports() {
    static std::vector<UserDefault::SalvageReport> reports;
    return reports;
}

UserDefault::SalvageListener& salvageListener() {
    static UserDefault::SalvageListener listener;
    return listener;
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

bool UserDefault::open(const std::string& path) {
    _path = path;
    if (path != kInMemory) {
        // A salvage cut short: once the damaged store has been moved aside the new one is
        // whole, so it takes the name; before that it is incomplete and made again.
        std::string salvage = path + kSalvageSuffix;
        if (exists(salvage) && !exists(path))
            std::rename(salvage.c_str(), path.c_str());
        else
            removeWithCompanions(salvage);
    }
    int rc = openConnection(path);
    if (isDamage(rc))
        return recover();
    if (rc != SQLITE_OK) {
        close();
        return false;
    }
    return true;
}

int UserDefault::openConnection(const std::string& path) {
    int rc =
        sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_extended_result_codes(_db, 1);
    // Another process of the game (or a test) may hold the lock for a moment.
    sqlite3_busy_timeout(_db, 5000);

    // Garbage bytes fail here already (not a database); a torn file fails the check. The whole
    // check, not the quick one: an index that lost rows reads as a store without those values,
    // and the store is small enough for it to cost nothing.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(_db, "PRAGMA integrity_check", -1, &check, nullptr);
    // A header of a file format this SQLite does not know is no store we can use either.
    if (rc == SQLITE_ERROR)
        return SQLITE_CORRUPT;
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(check);
    bool ok = rc == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return rc;
    if (!ok)
        return SQLITE_CORRUPT;

    // Rollback journal with EXTRA sync: a commit is on disk, journal removal included, before
    // the statement returns.
    if ((rc = execute(_db, "PRAGMA journal_mode=DELETE")) != SQLITE_OK)
        return rc;
    if ((rc = execute(_db, "PRAGMA synchronous=EXTRA")) != SQLITE_OK)
        return rc;
    rc = execute(_db, "CREATE TABLE IF NOT EXISTS data (key TEXT PRIMARY KEY, value TEXT)");
    if (rc != SQLITE_OK)
        return isDamage(rc) ? rc : SQLITE_CORRUPT; // a view or index by that name
    if (!hasUniqueKey(_db))
        return SQLITE_CORRUPT;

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

std::string UserDefault::moveAside(const std::string& path) {
    std::string aside;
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
    return aside;
}

bool UserDefault::writeStore(const std::string& path, const Rows& rows) {
    bool written = openConnection(path) == SQLITE_OK && execute(_db, "BEGIN") == SQLITE_OK;
    for (const auto& row : rows) {
        if (!written)
            break;
        written = run(_upsert, row.first.c_str(), &row.second) == SQLITE_DONE;
        sqlite3_reset(_upsert);
    }
    written = written && execute(_db, "COMMIT") == SQLITE_OK;
    close();
    return written;
}

bool UserDefault::recover() {
    for (sqlite3_stmt* statement : {_select, _upsert, _delete})
        if (statement)
            sqlite3_reset(statement);
    SalvageReport salvage;
    Rows rows = salvageRows(_db, salvage.total);
    close();
    if (_path == kInMemory) {
        // A store in memory has no file to keep; one of that name in the working folder is
        // not ours.
        rows.clear();
    } else {
        std::string fresh = _path + kSalvageSuffix;
        removeWithCompanions(fresh);
        bool written = !rows.empty() && writeStore(fresh, rows);
        if (!written) {
            removeWithCompanions(fresh);
            rows.clear();
        }
        salvage.damagedCopy = moveAside(_path);
        if (written && std::rename(fresh.c_str(), _path.c_str()) != 0)
            rows.clear();
    }
    salvage.recovered = static_cast<int>(rows.size());
    bool opened = openConnection(_path) == SQLITE_OK;
    if (!opened)
        close();
    if (_path != kInMemory) {
        std::fprintf(stderr,
                     "UserDefault: %s was damaged; %d of %d values were recovered into a fresh "
                     "store, the damaged file is kept as %s\n",
                     _path.c_str(), salvage.recovered, salvage.total, salvage.damagedCopy.c_str());
        report(salvage);
    }
    if (opened)
        notifyWritten();
    return opened;
}

void UserDefault::report(const SalvageReport& salvage) {
    if (salvageListener())
        salvageListener()(salvage);
    else
        pendingReports().push_back(salvage);
}

void UserDefault::setSalvageListener(SalvageListener listener) {
    salvageListener() = std::move(listener);
    if (!salvageListener())
        return;
    std::vector<SalvageReport> reports;
    reports.swap(pendingReports());
    for (const SalvageReport& salvage : reports)
        salvageListener()(salvage);
}

bool UserDefault::readValue(const char* key, std::string& value) {
    if (!key)
        return false;
    // The fresh store after a damage report holds what could be salvaged, so the value may
    // be there still.
    for (int attempt = 0; attempt < 2 && _db; ++attempt) {
        int rc = run(_select, key, nullptr);
        bool found = rc == SQLITE_ROW && sqlite3_column_type(_select, 0) != SQLITE_NULL;
        if (found) {
            const unsigned char* text = sqlite3_column_text(_select, 0);
            value.assign(reinterpret_cast<const char*>(text),
                         static_cast<size_t>(sqlite3_column_bytes(_select, 0)));
        }
        sqlite3_reset(_select);
        if (!isDamage(rc) || !recover())
            return found;
    }
    return false;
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

bool UserDefault::readRows(const char* sql, const std::vector<std::string>& texts,
                           std::unordered_map<std::string, std::string>& values) {
    for (int attempt = 0; attempt < 2 && _db; ++attempt) {
        values.clear();
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            for (size_t i = 0; i < texts.size(); ++i)
                sqlite3_bind_text(statement, static_cast<int>(i) + 1, texts[i].data(),
                                  static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                // As a lookup by key finds them: text keys only, and no value where it is NULL.
                if (sqlite3_column_type(statement, 0) == SQLITE_TEXT &&
                    sqlite3_column_type(statement, 1) != SQLITE_NULL)
                    values.emplace(columnString(statement, 0), columnString(statement, 1));
            }
        }
        sqlite3_finalize(statement);
        if (rc == SQLITE_DONE)
            return true;
        if (!isDamage(rc) || !recover())
            break;
    }
    return false;
}

std::unordered_map<std::string, std::string>
UserDefault::getStringsForKeys(const std::vector<std::string>& keys) {
    // The keys go in bound as one JSON array, so that no key is ever part of the query's text.
    std::unordered_map<std::string, std::string> values;
    if (readRows("SELECT key, value FROM data WHERE key IN (SELECT value FROM json_each(?1))",
                 {jsonArray(keys)}, values))
        return values;
    // Key by key when the query could not be read to its end (an SQLite without JSON, a busy
    // file): a value missed here would later be stored over as a new song's.
    std::string value;
    for (const std::string& key : keys) {
        if (readValue(key.c_str(), value))
            values[key] = value;
    }
    return values;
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
    // The salvaged store may hold the key again, so the delete is made there too.
    int rc = SQLITE_CANTOPEN;
    for (int attempt = 0; attempt < 2 && _db; ++attempt) {
        rc = run(_delete, key, nullptr);
        sqlite3_reset(_delete);
        if (rc == SQLITE_DONE)
            notifyWritten();
        if (!isDamage(rc) || !recover())
            break;
    }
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
