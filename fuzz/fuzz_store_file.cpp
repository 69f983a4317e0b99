// The store file's own bytes through opening, the check and the salvage: the input is written
// as the store file and the store opened on it. Every key a plain scan of the file's table
// reads beforehand (up to its first failure) must be readable from the store afterwards,
// salvaged or not, with the same value when the table keeps each key once, and read in one
// query just as by its lookup; after a set the store must still take and keep values.

#include <cstdint>
#include <sqlite3.h>

#include "stagekit/platform/UserDefault.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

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

// UTF-8 without NUL bytes: the texts the game stores.
bool isText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t follow = c < 0x80                 ? 0
                        : c >= 0xc2 && c <= 0xdf ? 1
                        : c >= 0xe0 && c <= 0xef ? 2
                        : c >= 0xf0 && c <= 0xf4 ? 3
                                                 : 9;
        if (c == 0 || follow == 9 || text.size() - i <= follow)
            return false;
        for (size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

// What a scan of the table in rowid order reads up to its first failure, texts only; with
// `unique` set, whether the table keeps each key once (the first reading of a key stands),
// else the latest stands.
std::map<std::string, std::string> readable(const std::string& store, bool& unique) {
    unique = false;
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
    sqlite3_stmt* index = nullptr;
    if (table && sqlite3_prepare_v2(db,
                                    "SELECT count(*) FROM pragma_index_list('data') l, "
                                    "pragma_index_info(l.name) i WHERE l.\"unique\" = 1 AND "
                                    "l.partial = 0 AND i.name = 'key' AND (SELECT count(*) FROM "
                                    "pragma_index_info(l.name)) = 1",
                                    -1, &index, nullptr) == SQLITE_OK)
        unique = sqlite3_step(index) == SQLITE_ROW && sqlite3_column_int(index, 0) > 0;
    sqlite3_finalize(index);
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
            if (isText(key) && isText(value) && (!unique || !rows.count(key)))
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
    bool unique = false;
    const std::map<std::string, std::string> before = readable(store, unique);

    UserDefault::setStorePath(store);
    UserDefault* values = UserDefault::getInstance();
    for (const auto& row : before) {
        const std::string kept = values->getStringForKey(row.first.c_str(), "\x01missing");
        if (kept == "\x01missing" || (unique && kept != row.second)) {
            std::fprintf(stderr, "the value of \"%s\" was readable but is not kept\n",
                         row.first.c_str());
            std::abort();
        }
    }
    // Many keys read in one query are what a lookup of each gives.
    std::vector<std::string> keys;
    for (const auto& row : before)
        keys.push_back(row.first);
    keys.push_back("song_record_1");
    const std::unordered_map<std::string, std::string> together = values->getStringsForKeys(keys);
    for (const std::string& key : keys) {
        const std::string alone = values->getStringForKey(key.c_str(), "\x01missing");
        auto found = together.find(key);
        if ((found == together.end()) != (alone == "\x01missing") ||
            (found != together.end() && found->second != alone)) {
            std::fprintf(stderr, "\"%s\" read in one query differs from its lookup\n", key.c_str());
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
