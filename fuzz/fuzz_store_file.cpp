// The store file's own bytes through opening, the check and the salvage: the input is written
// as the store file and the store opened on it. Every value a plain scan of the file's table
// reads beforehand must be readable from the store afterwards, salvaged or not; after a set
// the store must still take and keep values.

#include <sqlite3.h>

#include "stagekit/platform/UserDefault.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

std::string folder() {
    static std::string path = [] {
        char pattern[] = "/tmp/fuzz_store_file-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return made ? std::string(made) + "/" : std::string("/tmp/");
    }();
    return path;
}

void removeAll(const std::string& store) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm", ".salvage", ".salvage-journal"})
        std::remove((store + suffix).c_str());
    for (int n = 1; n < 4; ++n)
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::remove((store + ".damaged-" + std::to_string(n) + suffix).c_str());
}

// What a scan of the table in rowid order reads up to its first failure: later rows of a key
// win, values with a NUL byte are not the game's.
std::map<std::string, std::string> readable(const std::string& store) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* isTable = nullptr;
    bool table = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'data'",
                           -1, &isTable, nullptr) == SQLITE_OK)
        table = sqlite3_step(isTable) == SQLITE_ROW;
    sqlite3_finalize(isTable);
    sqlite3_stmt* scan = nullptr;
    if (table && sqlite3_prepare_v2(db, "SELECT key, value FROM data NOT INDEXED ORDER BY rowid",
                                    -1, &scan, nullptr) == SQLITE_OK) {
        while (sqlite3_step(scan) == SQLITE_ROW) {
            if (sqlite3_column_type(scan, 0) == SQLITE_NULL ||
                sqlite3_column_type(scan, 1) == SQLITE_NULL)
                continue;
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(scan, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(scan, 0)));
            std::string value(reinterpret_cast<const char*>(sqlite3_column_text(scan, 1)),
                              static_cast<size_t>(sqlite3_column_bytes(scan, 1)));
            if (key.find('\0') == std::string::npos && value.find('\0') == std::string::npos)
                rows[key] = value;
        }
    }
    sqlite3_finalize(scan);
    sqlite3_close(db);
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using stagekit::UserDefault;
    const std::string store = folder() + UserDefault::kFileName;
    removeAll(store);
    if (FILE* file = std::fopen(store.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const std::map<std::string, std::string> before = readable(store);

    UserDefault::setStorePath(store);
    UserDefault* values = UserDefault::getInstance();
    for (const auto& row : before) {
        if (values->getStringForKey(row.first.c_str(), "\x01missing") != row.second) {
            std::fprintf(stderr, "the value of \"%s\" was readable but is not kept\n",
                         row.first.c_str());
            std::abort();
        }
    }
    values->setStringForKey("fuzz_probe", "kept");
    UserDefault::destroyInstance();
    if (UserDefault::getInstance()->getStringForKey("fuzz_probe") != "kept") {
        std::fprintf(stderr, "a value set after opening was not kept\n");
        std::abort();
    }
    UserDefault::destroyInstance();
    removeAll(store);
    return 0;
}
