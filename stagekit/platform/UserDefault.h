#pragma once

#include "stagekit/base/Singleton.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace stagekit {

// The key-value store. Backed by SQLite in the writable path; every set is committed before
// it returns. A damaged store file (or one whose table lets a key appear twice) is replaced by a
// fresh store holding every value that could still be read from it; the damaged file is kept
// beside it, and the salvage is said on stderr and to the salvage listener. When the folder
// cannot be written (read-only, full) a set is dropped, what was stored before stays readable,
// and the first such failure is said once on stderr.
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.sqlite";
    // A store path that keeps the store in memory: it starts empty with each instance and
    // is gone with it, for tools and fuzzing that must leave nothing behind.
    static constexpr const char* kInMemory = ":memory:";

    static UserDefault* getInstance();
    static void destroyInstance();
    // kFileName in the writable path, unless setStorePath chose another place.
    static std::string getStorePath();
    // Where the next instance opens its store: a file path, kInMemory, or "" for the
    // writable path.
    static void setStorePath(const std::string& path);

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    // The stored ones of `keys`, each with the value getStringForKey gives for it, read in one
    // query: for many keys at once, where one query per key costs a lock of the file each.
    std::unordered_map<std::string, std::string>
    getStringsForKeys(const std::vector<std::string>& keys);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);
    // Kept for callers used to buffered stores; every set is already durable.
    void flush() {}

    // Called after every set or delete that reached the file, for a platform whose files
    // live in memory until it copies them out (the browser's IndexedDB). Null removes it;
    // it outlives the store instance.
    using WriteListener = std::function<void()>;
    static void setWriteListener(WriteListener listener);

    // A damaged store replaced: `recovered` of the `total` keys seen in it were read back into
    // the fresh store (total is 0 when nothing at all could be read).
    struct SalvageReport {
        int recovered = 0;
        int total = 0;
        std::string damagedCopy;
    };
    // Hears of every salvage, for telling the player. Reports made while none is set wait and
    // are handed to the next listener set; null removes it.
    using SalvageListener = std::function<void(const SalvageReport&)>;
    static void setSalvageListener(SalvageListener listener);

private:
    friend class Singleton<UserDefault>;
    UserDefault();
    ~UserDefault();
    bool open(const std::string& path);
    void close();
    // SQLite result of opening, checking and preparing the store at `path`.
    int openConnection(const std::string& path);
    // Renames a damaged store (and its journal) out of the way; returns the new name.
    static std::string moveAside(const std::string& path);
    // After a damage report: reads what the open store still holds, moves it aside and opens
    // a fresh store with those values.
    bool recover();
    // Writes `rows` into a new store at `path`; false when it could not be written whole.
    bool writeStore(const std::string& path,
                    const std::vector<std::pair<std::string, std::string>>& rows);
    static void report(const SalvageReport& report);
    bool readValue(const char* key, std::string& value);
    // Runs `sql` with its texts bound in order and gathers the keys and values of its rows;
    // false when they could not all be read.
    bool readRows(const char* sql, const std::vector<std::string>& texts,
                  std::unordered_map<std::string, std::string>& values);
    void writeValue(const char* key, const std::string& value);
    // After a set or delete: says on stderr, once per store, that it could not be written.
    void reportWriteFailure(int rc);
    static void notifyWritten();

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _writeFailureReported = false;
};

} // namespace stagekit
