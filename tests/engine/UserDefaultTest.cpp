/*
 * Checks a key-value store kept in an SQLite file: typed values, defaults, persistence, and rescue
 * from damaged files. The basic fixture gives each test a temporary writable path and drops the
 * two singletons around it, so each test opens its own store. A derived fixture also collects the
 * reports the store sends when it rebuilds itself from a damaged file. Damage tests close the
 * store or write behind it, change the file's bytes, then go back through the singleton and
 * compare lookups, reports and the copy moved aside. Helper functions read the file through
 * separate SQLite connections, so results do not rest on the store's own view.
 */
#include "tests/support/TempDir.h"

#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"
#include "tests/support/BrowserBuild.h"

#include <gtest/gtest.h>

#include <map>
#include <sqlite3.h>
#include <unordered_map>

#include <algorithm>
#include <functional>
#include <vector>

#include <cfloat>
#include <climits>
#include <cmath>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace stagekit;

namespace {

// Set for the copy of this binary that the cross-process test starts.
const char* kChildDirEnv = "STAGEKIT_USERDEFAULT_CHILD_DIR";

// Isolates each test: the store and the file utilities are process-wide singletons, so without the
// resets a test would go on using a store opened in an earlier test's directory.
class UserDefaultTest : public ::testing::Test {
protected:
    // The old instances go first, and the new writable path is in place before a test asks for the
    // store, because the store's default location follows from that path.
    void SetUp() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setWritablePath(dir.path());
    }
    // The store is closed before its directory goes, since dir is a member and is destroyed only
    // after TearDown. The empty store path undoes a test's switch to the store in memory.
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setStorePath("");
        FileUtils::destroyInstance();
    }

    // Joined without a separator, so the directory path has to end in one already.
    std::string storePath() const { return dir.path() + UserDefault::kFileName; }

    TempDir dir;
};

// A single set is enough to make the file appear; no explicit flush or close is called.
TEST_F(UserDefaultTest, StoreLivesInTheWritablePath) {
    EXPECT_EQ(UserDefault::getStorePath(), storePath());
    UserDefault::getInstance()->setIntegerForKey("a", 1);
    EXPECT_TRUE(std::filesystem::exists(storePath()));
}

// The value of `key` in the store file as another connection sees it, "-" when missing.
std::string valueOnDisk(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    std::string value = "-";
    // Read-only mode never creates the file, so looking for a value cannot bring an empty store
    // into being; a failed open leaves the "-" in place.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM data WHERE key = ?1", -1, &select, nullptr);
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the key, which holds here
        // because key outlives the statement.
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The text pointer from the row dies with the statement, so value has been copied by now.
        // The statement must also go before the connection, as sqlite3_close refuses while one is
        // still open.
        sqlite3_finalize(select);
    }
    // Runs after a failed open too: SQLite usually hands out a handle even then, and closing a
    // null one does nothing.
    sqlite3_close(db);
    return value;
}

// The listener reads the file through a second connection at the moment it is called, so a call
// made before the commit would record the old value.
TEST_F(UserDefaultTest, WriteListenerHearsEveryWriteOnceItIsInTheFile) {
    UserDefault* store = UserDefault::getInstance();
    std::vector<std::string> heard;
    // What the listener copies out must already be in the file.
    UserDefault::setWriteListener([&] { heard.push_back(valueOnDisk(storePath(), "game_lang")); });
    store->setStringForKey("game_lang", "fr_FR");
    store->deleteValueForKey("game_lang");
    store->getStringForKey("game_lang"); // a read is no write
    // Drops the listener before heard, which it holds by reference, goes out of scope. The set
    // that follows must then leave no third entry.
    UserDefault::setWriteListener(nullptr);
    store->setIntegerForKey("diamonds", 3);
    // The set is heard with the new value in the file, the delete with the row already gone, and
    // the read adds nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"fr_FR", "-"}));
}

// Numbers are compared exactly, so the stored text has to carry enough digits to give back the
// same bits. The defaults differ from the values tried, so a failed read cannot pass as a match.
TEST_F(UserDefaultTest, TypedValuesRoundTrip) {
    UserDefault* store = UserDefault::getInstance();
    for (int v : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
        store->setIntegerForKey("int", v);
        EXPECT_EQ(store->getIntegerForKey("int", 7), v);
    }
    // FLT_TRUE_MIN is the smallest subnormal float; reading it back must not treat a tiny result
    // as out of range and fall back to 7.
    for (float v : {0.0f, 0.1f, -2.5f, 1.0f / 3.0f, FLT_MAX, FLT_MIN, FLT_TRUE_MIN}) {
        store->setFloatForKey("float", v);
        EXPECT_EQ(store->getFloatForKey("float", 7.0f), v);
    }
    for (double v : {0.0, 0.1, -2.5, 1.0 / 3.0, DBL_MAX, DBL_MIN, 123456789.123456789}) {
        store->setDoubleForKey("double", v);
        EXPECT_EQ(store->getDoubleForKey("double", 7.0), v);
    }
    for (bool v : {true, false}) {
        store->setBoolForKey("bool", v);
        // The default is the opposite of what was stored, so falling back to it fails the check.
        EXPECT_EQ(store->getBoolForKey("bool", !v), v);
    }
    // The last string is built with an explicit length of 3 because it has a zero byte inside; it
    // returns whole only if lengths, not terminators, are used all the way. The empty string has
    // to come back as a value, not as "default".
    for (const std::string& v : {std::string(""), std::string("plain"), std::string("MTIzNA=="),
                                 std::string("'; DROP TABLE data; --"), std::string("ünï \"q\""),
                                 std::string("a\0b", 3)}) {
        store->setStringForKey("string", v);
        EXPECT_EQ(store->getStringForKey("string", "default"), v);
    }
}

// Reading typed values back as strings pins down the format in the file: bools are the words true
// and false, numbers are plain decimal.
TEST_F(UserDefaultTest, ValuesAreStoredAsText) {
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey("b", true);
    EXPECT_EQ(store->getStringForKey("b"), "true");
    store->setBoolForKey("b", false);
    EXPECT_EQ(store->getStringForKey("b"), "false");
    store->setIntegerForKey("i", -17);
    EXPECT_EQ(store->getStringForKey("i"), "-17");
    store->setDoubleForKey("d", 0.5);
    EXPECT_EQ(store->getStringForKey("d"), "0.5");
}

// Each key gets its own number, 1 for the first up to 5 for the last, so keys that ran together,
// or SQL that took effect, would show as a wrong number in the second pass. The empty string
// counts as a key too.
TEST_F(UserDefaultTest, KeysAreDataNotSql) {
    UserDefault* store = UserDefault::getInstance();
    const char* keys[] = {"song_record_1", "a' OR '1'='1", "x\"); DELETE FROM data; --", "", "?1"};
    int n = 0;
    for (const char* key : keys)
        store->setIntegerForKey(key, ++n);
    // Restarts the count so that the second pass expects the same number for each key as the first
    // pass stored.
    n = 0;
    for (const char* key : keys)
        EXPECT_EQ(store->getIntegerForKey(key, -1), ++n) << key;
}

// Covers an absent key, a null key, which also gives the default, and a deleted key, which must
// behave as if it had never been set.
TEST_F(UserDefaultTest, MissingKeysGiveDefaults) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->hasKey("nothing"));
    EXPECT_EQ(store->getIntegerForKey("nothing", 5), 5);
    EXPECT_EQ(store->getIntegerForKey("nothing"), 0);
    EXPECT_TRUE(store->getBoolForKey("nothing", true));
    EXPECT_EQ(store->getFloatForKey("nothing", 1.5f), 1.5f);
    EXPECT_EQ(store->getDoubleForKey("nothing", 2.5), 2.5);
    EXPECT_EQ(store->getStringForKey("nothing", "dflt"), "dflt");
    EXPECT_EQ(store->getStringForKey(nullptr, "dflt"), "dflt");

    store->setIntegerForKey("gone", 3);
    EXPECT_TRUE(store->hasKey("gone"));
    store->deleteValueForKey("gone");
    EXPECT_FALSE(store->hasKey("gone"));
    EXPECT_EQ(store->getIntegerForKey("gone", 9), 9);
}

// A number counts only if the whole text is one: leading space, trailing letters or a fraction for
// an integer give the default, not a partial result such as 12 from "12abc".
TEST_F(UserDefaultTest, UnparseableTextGivesTheDefault) {
    UserDefault* store = UserDefault::getInstance();
    for (const char* text : {"", "abc", "12abc", " 12", "1.5", "yes", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        store->setStringForKey("k", text);
        EXPECT_EQ(store->getIntegerForKey("k", 7), 7);
        // Both defaults are tried, since with just one a wrongly parsed bool could agree with it
        // by chance.
        EXPECT_EQ(store->getBoolForKey("k", true), true);
        EXPECT_EQ(store->getBoolForKey("k", false), false);
    }
    // A separate list, because "1.5" and " 12" from the first one say nothing here: the first is a
    // proper double. A comma is not accepted as the decimal point.
    for (const char* text : {"", "abc", "1.5x", "1,5", "--1"}) {
        SCOPED_TRACE(text);
        store->setStringForKey("k", text);
        EXPECT_EQ(store->getDoubleForKey("k", 7.0), 7.0);
        EXPECT_EQ(store->getFloatForKey("k", 7.0f), 7.0f);
    }
    store->setStringForKey("k", "1e300"); // a double, but out of a float's range
    EXPECT_EQ(store->getFloatForKey("k", 7.0f), 7.0f);
    EXPECT_EQ(store->getDoubleForKey("k", 7.0), 1e300);
}

// Destroying the instance closes the file, so the values read afterwards come from disk and not
// from the first instance.
TEST_F(UserDefaultTest, ValuesSurviveReopening) {
    UserDefault::getInstance()->setIntegerForKey("level", 12);
    UserDefault::getInstance()->setStringForKey("tasks", "1,2,3");
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("level"), 12);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("tasks"), "1,2,3");
}

TEST_F(UserDefaultTest, StoreInMemoryKeepsValuesUntilItClosesAndWritesNoFile) {
    // Set while no instance exists, as SetUp has just destroyed it; the next getInstance then
    // opens in memory.
    UserDefault::setStorePath(UserDefault::kInMemory);
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("level", 12);
    store->setStringForKey("tasks", "1,2,3");
    store->deleteValueForKey("tasks");
    EXPECT_EQ(store->getIntegerForKey("level"), 12);
    EXPECT_FALSE(store->hasKey("tasks"));
    // Checked after sets and a delete, so it also rules out side files written during the changes.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    UserDefault::destroyInstance();
    // The path still selects memory here, so this is a second, empty store rather than the first
    // one again.
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("level"));

    // Back to the file in the writable path, which the store in memory never touched.
    UserDefault::destroyInstance();
    // An empty path returns to the default place under the writable path, as the two checks on the
    // file below confirm.
    UserDefault::setStorePath("");
    UserDefault::getInstance()->setIntegerForKey("level", 3);
    EXPECT_EQ(UserDefault::getStorePath(), storePath());
    EXPECT_EQ(valueOnDisk(storePath(), "level"), "3");
}

// Runs in the copy of this binary started by ValuesAreSeenByAnotherProcess.
TEST(UserDefaultChildProcess, ReadsWhatTheParentWrote) {
    // Only the parent test sets this variable, so a normal run of the whole binary skips this
    // test. It uses no fixture, because the fixture would point the store at a new temporary
    // directory instead of the parent's.
    const char* dir = std::getenv(kChildDirEnv);
    if (!dir)
        GTEST_SKIP() << "only runs as the child of ValuesAreSeenByAnotherProcess";
    FileUtils::getInstance()->setWritablePath(dir);
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("diamonds", -1), 250);
    EXPECT_EQ(store->getBoolForKey("voice_enable", false), true);
    EXPECT_EQ(store->getDoubleForKey("ratio", 0.0), 0.1);
    EXPECT_EQ(store->getStringForKey("game_lang"), "fr_FR");
    // Travels the other way: the parent looks for this value once the child has ended.
    store->setStringForKey("from_child", "hello parent");
    UserDefault::destroyInstance();
}

// Forks, then starts this same binary with a filter for the one child test, and takes the child's
// exit status as its verdict. Values pass both ways through the file while the parent's store
// stays open.
TEST_F(UserDefaultTest, ValuesAreSeenByAnotherProcess) {
    SKIP_IN_BROWSER_BUILD("it has no processes (fork)");
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("diamonds", 250);
    store->setBoolForKey("voice_enable", true);
    store->setDoubleForKey("ratio", 0.1);
    store->setStringForKey("game_lang", "fr_FR");

    // The store stays open here: the child must find the values on disk already.
    char self[4096];
    // readlink adds no terminator, so one byte is kept free for the zero written below.
    ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(len, 0);
    self[len] = '\0';
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child only sets the variable and replaces itself: an SQLite connection must not be used
    // across a fork, so the inherited store is left alone.
    if (pid == 0) {
        ::setenv(kChildDirEnv, dir.path().c_str(), 1);
        const char* filter = "--gtest_filter=UserDefaultChildProcess.ReadsWhatTheParentWrote";
#ifdef MELODYBLOOM_CHILD_EMULATOR
        // A cross build's tests run under an emulator, which a child of another processor
        // needs too.
        ::execl(MELODYBLOOM_CHILD_EMULATOR, MELODYBLOOM_CHILD_EMULATOR, self, filter,
                static_cast<char*>(nullptr));
#else
        ::execl(self, self, filter, static_cast<char*>(nullptr));
#endif
        ::_exit(127);
    }
    // Waiting also orders the two processes: the child's write is finished before the parent reads
    // it below. The test runner exits with 0 only if none of its checks failed.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Read through the instance opened before the fork, so it must pick up changes made by another
    // process and not answer from old data.
    EXPECT_EQ(store->getStringForKey("from_child"), "hello parent");
}

// The seed is fixed and the generator's output is laid down by the C++ standard, so the same size
// gives the same bytes on each call. Tests rely on that to compare a damaged copy with a second
// garbage call.
std::string garbage(size_t size) {
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Tries a text of 22 bytes, shorter than SQLite's 100-byte header, and then 8192 random bytes.
// Each must give defaults, accept sets and survive a reopen.
TEST_F(UserDefaultTest, GarbageStoreIsMovedAsideAndAFreshOneWorks) {
    for (const std::string& content : {std::string("this is not a database"), garbage(8192)}) {
        SCOPED_TRACE(content.size());
        // Closes the store of the previous round before its file is replaced, so that the next
        // getInstance opens the new content. The earlier damaged copy stays, which is why the
        // second round ends up with number 2.
        UserDefault::destroyInstance();
        std::filesystem::remove(storePath());
        dir.write(UserDefault::kFileName, content);

        UserDefault* store = UserDefault::getInstance();
        EXPECT_EQ(store->getIntegerForKey("diamonds", 3), 3);
        store->setIntegerForKey("diamonds", 40);
        EXPECT_EQ(store->getIntegerForKey("diamonds", 3), 40);
        UserDefault::destroyInstance();
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("diamonds", 3), 40);
    }
    // The copies hold the original bytes unchanged, and the second did not overwrite the first.
    EXPECT_EQ(TempDir::read(storePath() + ".damaged-1"), "this is not a database");
    EXPECT_EQ(TempDir::read(storePath() + ".damaged-2"), garbage(8192));
}

TEST_F(UserDefaultTest, StoreFailingItsCheckIsMovedAside) {
    UserDefault* store = UserDefault::getInstance();
    // 40 values of 3000 characters make about 120000 bytes, enough for the noise to land on pages
    // in use and well inside the file.
    std::string longText(3000, 'x');
    for (int i = 0; i < 40; ++i)
        store->setStringForKey(("key" + std::to_string(i)).c_str(), longText);
    // Closing first means the bytes read next are a finished store, and that the next getInstance
    // opens the changed file.
    UserDefault::destroyInstance();

    // Scribble over the middle of the file, leaving the header intact.
    std::string bytes = TempDir::read(storePath());
    ASSERT_GT(bytes.size(), 40000u);
    // Covers bytes 4096 to 20479. The length stays the same, so the damage is in the content and
    // not in the file's size.
    std::string noise = garbage(16384);
    bytes.replace(4096, noise.size(), noise);
    dir.write(UserDefault::kFileName, bytes);

    // The copy has to exist before any key is looked up, so opening alone must find the damage.
    store = UserDefault::getInstance();
    EXPECT_TRUE(std::filesystem::exists(storePath() + ".damaged-1"));
    EXPECT_FALSE(store->hasKey("key0"));
    store->setIntegerForKey("fresh", 1);
    EXPECT_EQ(store->getIntegerForKey("fresh"), 1);
}

// The same store pointer is used before and after the damage: the get that meets it returns the
// default, and later calls work on the fresh file without the caller reopening anything.
TEST_F(UserDefaultTest, DamageFoundWhileOpenIsRecovered) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("level", 5);
    // Another writer wrecks the file behind the open store.
    dir.write(UserDefault::kFileName, garbage(8192));

    EXPECT_EQ(store->getIntegerForKey("level", -1), -1);
    EXPECT_TRUE(std::filesystem::exists(storePath() + ".damaged-1"));
    store->setIntegerForKey("level", 6);
    EXPECT_EQ(store->getIntegerForKey("level", -1), 6);
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("level", -1), 6);
}

// Here a set meets the damage first. Its value must end up in the new store rather than being lost
// with the failed write.
TEST_F(UserDefaultTest, SetOnDamagedStoreLandsInTheFreshStore) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("level", 5);
    dir.write(UserDefault::kFileName, garbage(8192));

    store->setIntegerForKey("rank_level", 2);
    EXPECT_EQ(store->getIntegerForKey("rank_level", -1), 2);
    EXPECT_TRUE(std::filesystem::exists(storePath() + ".damaged-1"));
}

TEST_F(UserDefaultTest, UnwritablePlaceGivesDefaultsWithoutCrashing) {
    // The writable path is a file, so no store can be opened there.
    std::string blocker = dir.write("blocker", "x");
    FileUtils::getInstance()->setWritablePath(blocker);
    // An instance still comes back; the set has no effect and the get returns its default of 9.
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("a", 1);
    EXPECT_EQ(store->getIntegerForKey("a", 9), 9);
}

// The progress of a player some way in, as the game stores it.
const std::vector<std::pair<std::string, std::string>> kProgress = {
    {"diamonds_sec", "NTAw"}, {"level_xp", "MTAwMA=="},           {"rank_level", "2"},
    {"voice_enable", "true"}, {"song_record_1", "1;120;1;0;0;0"}, {"game_lang", "3"},
    {"theme", "4"},           {"song_plays", "2027;2;1"},         {"tasks", "1;2;0"},
};

// Page numbers count from 1 as in SQLite, so a 0 means the lookup found nothing.
struct StorePages {
    int pageSize = 0;
    int tableRoot = 0;
    int indexRoot = 0;
};

// Asks SQLite itself where the table and its key index begin, so damage can be aimed at one of
// them.
StorePages pagesOf(const std::string& path) {
    StorePages pages;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto number = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        // Takes the first column of the first row, or 0 if there is no row.
        int n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
        sqlite3_finalize(statement);
        return n;
    };
    pages.pageSize = number("PRAGMA page_size");
    pages.tableRoot = number("SELECT rootpage FROM sqlite_master WHERE name = 'data'");
    // SQLite gives this name to the index it makes on its own for a PRIMARY KEY or UNIQUE column,
    // so it is found only if the table declares one.
    pages.indexRoot =
        number("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_data_1'");
    sqlite3_close(db);
    return pages;
}

// Creates the file if it does not exist, which lets tests build foreign stores from nothing. A
// failed open returns from this helper only; the calling test goes on.
void runSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Overwrites one whole page of a copy of the bytes. Pages count from 1, so page 3 of 4096 bytes
// starts at offset 8192. As many bytes go in as come out, so the pages after it keep their places.
std::string wrecked(std::string bytes, int page, int pageSize) {
    bytes.replace(static_cast<size_t>(page - 1) * pageSize, pageSize,
                  std::string(pageSize, '\xff'));
    return bytes;
}

// The first leaf under an interior table page: the left child of its first cell.
int firstLeafUnder(const std::string& bytes, int page, int pageSize) {
    // Goes through unsigned char because a plain char of 0x80 or more may be negative, and its
    // sign bits would spoil the shifts and ORs below.
    auto byteAt = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Does not suit page 1, whose tree header comes after the 100-byte file header.
    size_t start = static_cast<size_t>(page - 1) * pageSize;
    EXPECT_EQ(byteAt(start), 0x05) << "page " << page << " is not an interior table page";
    // An interior page has a 12-byte header, then big-endian cell offsets of two bytes each,
    // counted from the page start. Bytes 0x0f 0xfb give 15 * 256 + 251 = 4091.
    size_t cell = start + (byteAt(start + 12) << 8 | byteAt(start + 13));
    // The cell opens with the child's page number as four big-endian bytes, so 00 00 00 05 means
    // page 5.
    return static_cast<int>(byteAt(cell) << 24 | byteAt(cell + 1) << 16 | byteAt(cell + 2) << 8 |
                            byteAt(cell + 3));
}

// Adds a listener that gathers salvage reports, so tests can check how many there were and what
// they said.
class StoreSalvageTest : public UserDefaultTest {
protected:
    void SetUp() override {
        UserDefaultTest::SetUp();
        UserDefault::setSalvageListener(
            [this](const UserDefault::SalvageReport& report) { reports.push_back(report); });
    }
    void TearDown() override {
        // The listener holds a pointer to this fixture, so it is removed before the base class
        // closes the store and the object goes away.
        UserDefault::setSalvageListener(nullptr);
        UserDefaultTest::TearDown();
    }

    // Writes through the store itself and then closes it, so the file is complete for tests that
    // edit its bytes. An empty list still leaves a store with an empty table.
    void writeStore(const std::vector<std::pair<std::string, std::string>>& values) {
        UserDefault* store = UserDefault::getInstance();
        for (const auto& value : values)
            store->setStringForKey(value.first.c_str(), value.second);
        UserDefault::destroyInstance();
    }

    // In order of arrival; tests that loop over cases clear it at the start of each.
    std::vector<UserDefault::SalvageReport> reports;
};

// Many rows, so that the table spans several pages.
std::vector<std::pair<std::string, std::string>> manyValues() {
    std::vector<std::pair<std::string, std::string>> values;
    // Each value repeats its own number and a letter that changes from row to row, so a value
    // handed to the wrong key is noticed: row 27 is "27;" and 150 times b. At over 160 bytes a
    // row, the 300 rows need more than ten pages of 4096 bytes.
    for (int i = 0; i < 300; ++i)
        values.emplace_back("song_record_" + std::to_string(i),
                            std::to_string(i) + ";" + std::string(150, 'a' + i % 26));
    return values;
}

// Each case builds a healthy store, damages it in one way and opens it again. What lookups find is
// then held against the report, the original values and the copy moved aside.
TEST_F(StoreSalvageTest, DamagedStoreKeepsEveryValueThatCanStillBeRead) {
    const auto many = manyValues();
    struct Case {
        const char* name;
        const std::vector<std::pair<std::string, std::string>>& values;
        // The damaged file made from the healthy one.
        std::function<std::string(const std::string&, const StorePages&)> damage;
        // Bounds on the values found again, and the row count the report must state; -1 means the
        // exact total is not checked.
        int leastRecovered, mostRecovered, total;
    } cases[] = {
        {"index page overwritten", kProgress,
         [](const std::string& bytes, const StorePages& p) {
             // The index only repeats what the table holds, so all nine rows are still there to be
             // read.
             return wrecked(bytes, p.indexRoot, p.pageSize);
         },
         9, 9, 9},
        {"table page overwritten", many,
         [](const std::string& bytes, const StorePages& p) {
             // Losing one leaf costs the rows on that page, roughly two dozen of these, so well
             // over 250 must remain but not all 300.
             return wrecked(bytes, firstLeafUnder(bytes, p.tableRoot, p.pageSize), p.pageSize);
         },
         250, 299, 300},
        {"file cut in half", many,
         [](const std::string& bytes, const StorePages&) {
             // The later pages are gone, and with them any sure way to know how many rows there
             // were.
             return bytes.substr(0, bytes.size() / 2);
         },
         1, 299, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the next copy would be numbered 2, and the checks below look for number 1.
        for (const std::string& name : {storePath(), storePath() + ".damaged-1"})
            std::filesystem::remove(name);
        reports.clear();
        writeStore(c.values);
        std::string healthy = TempDir::read(storePath());
        std::string damaged = c.damage(healthy, pagesOf(storePath()));
        // Guards against damage that changed nothing, which would make the rest of the case
        // meaningless.
        ASSERT_NE(damaged, healthy);
        dir.write(UserDefault::kFileName, damaged);

        UserDefault* store = UserDefault::getInstance();
        int recovered = 0;
        for (const auto& value : c.values) {
            if (!store->hasKey(value.first.c_str()))
                continue;
            ++recovered;
            // A value may be missing, but one that is present must be exactly what was written.
            EXPECT_EQ(store->getStringForKey(value.first.c_str()), value.second) << value.first;
        }
        EXPECT_GE(recovered, c.leastRecovered);
        EXPECT_LE(recovered, c.mostRecovered);
        // Rows past the damage are read as well as those before it.
        if (c.total == 300)
            EXPECT_TRUE(store->hasKey("song_record_299"));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].recovered, recovered);
        if (c.total >= 0)
            EXPECT_EQ(reports[0].total, c.total);
        // Holds for the cut file too, where the total itself is not known in advance.
        EXPECT_GE(reports[0].total, recovered);
        EXPECT_EQ(reports[0].damagedCopy, storePath() + ".damaged-1");
        // The copy matches the damaged input byte for byte, so the salvage wrote nothing into it.
        EXPECT_EQ(TempDir::read(storePath() + ".damaged-1"), damaged);

        // The salvage is a store like any other: it takes sets and keeps them.
        store->setIntegerForKey("fresh", 7);
        UserDefault::destroyInstance();
        store = UserDefault::getInstance();
        EXPECT_EQ(store->getIntegerForKey("fresh"), 7);
        // The last row survives in the two cases with a known total; in the cut file it was in the
        // half that is gone, so it must be absent.
        EXPECT_EQ(store->hasKey(c.values.back().first.c_str()), c.total == 300 || c.total == 9);
        UserDefault::destroyInstance();
        EXPECT_EQ(reports.size(), 1u) << "the salvaged store is healthy";
    }
}

// Damage found by fuzzing, each kind in a store of its own: a key index that no longer matches
// its table (the quick check passes it, yet lookups miss values a scan of the table reads), and
// a damaged cell whose rowid is out of order. Each is salvaged, and every value a scan of its
// table reads (the first reading of a key met twice) is kept.
TEST_F(StoreSalvageTest, ValuesAScanReadsAreKeptWhateverTheDamage) {
    for (const char* name : {"index-out-of-order", "rowid-out-of-order"}) {
        SCOPED_TRACE(name);
        for (const std::string& file : {storePath(), storePath() + ".damaged-1"})
            std::filesystem::remove(file);
        reports.clear();
        const std::string fixture =
            std::string(MELODYBLOOM_FIXTURES_DIR) + "/store/" + name + ".sqlite";
        // The store works on a copy, and the fixture stays as it is for the separate scan below.
        dir.write(UserDefault::kFileName, TempDir::read(fixture));
        std::map<std::string, std::string> scanned;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(fixture.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* scan = nullptr;
        // NOT INDEXED keeps SQLite from using the key index, which may disagree with the table,
        // and the order by rowid makes "first reading" of a repeated key well defined.
        sqlite3_prepare_v2(db, "SELECT key, value FROM data NOT INDEXED ORDER BY rowid", -1, &scan,
                           nullptr);
        // Bytes that are no text are dropped on purpose (no value of the game holds them): the
        // plain ones are held to being kept.
        auto plain = [](const std::string& text) {
            // The first condition drops zero bytes, and high bytes where char is signed; the
            // second drops high bytes where char is unsigned.
            return std::all_of(text.begin(), text.end(), [](char c) {
                return c > 0 && static_cast<unsigned char>(c) < 0x80;
            });
        };
        // Ends at the last row or at the first error, so rows met before the damage are still
        // collected.
        while (sqlite3_step(scan) == SQLITE_ROW) {
            // SQLite returns a null pointer for a NULL column, which must not reach the string
            // constructor.
            if (!sqlite3_column_text(scan, 0) || !sqlite3_column_text(scan, 1))
                continue;
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
            const std::string value = reinterpret_cast<const char*>(sqlite3_column_text(scan, 1));
            if (plain(key) && plain(value))
                scanned.emplace(key, value);
        }
        sqlite3_finalize(scan);
        sqlite3_close(db);
        // Makes sure the fixture was found and gave rows; with an empty map the loop below would
        // pass without checking anything.
        ASSERT_GT(scanned.size(), 50u);

        UserDefault* store = UserDefault::getInstance();
        for (const auto& row : scanned)
            EXPECT_EQ(store->getStringForKey(row.first.c_str(), "missing"), row.second)
                << row.first;
        EXPECT_EQ(reports.size(), 1u);
        UserDefault::destroyInstance();
    }
}

// Damage that leads a scan of the table round in circles (found by fuzzing): the salvage reads
// a bounded number of rows, keeps what it read and opens a store that takes writes.
TEST_F(StoreSalvageTest, ScanThatRunsInCirclesStillEnds) {
    dir.write(UserDefault::kFileName, TempDir::read(std::string(MELODYBLOOM_FIXTURES_DIR) +
                                                    "/store/scan-in-circles.sqlite"));
    UserDefault* store = UserDefault::getInstance();
    // Nothing has been read or set yet, so opening the store is what found the damage and finished
    // the salvage.
    ASSERT_EQ(reports.size(), 1u);
    store->setIntegerForKey("fresh", 7);
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("fresh"), 7);
    UserDefault::destroyInstance();
}

// The sql field picks how the file is made: null writes random bytes, an empty string builds a
// normal store and alters its header, and other text is run as it stands. In each case the result
// is a working, empty store and a copy of the old file.
TEST_F(StoreSalvageTest, StoreThatIsNotOursIsReplacedWithoutTakingItsRows) {
    struct Case {
        const char* name;
        const char* sql;
    } cases[] = {
        {"random bytes", nullptr},
        {"a file format from the future", ""},
        {"foreign schema", "CREATE TABLE data (id INTEGER PRIMARY KEY, payload BLOB);"
                           "INSERT INTO data (payload) VALUES (x'00ff'), (x'1234');"},
        // A view could be any query at all, an endless one included: it is never read.
        {"a view named data",
         "CREATE TABLE t (k TEXT, v TEXT); INSERT INTO t VALUES ('diamonds_sec', 'OTk5OTk=');"
         "CREATE VIEW data AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
         "SELECT k AS key, v AS value FROM t, n;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : {storePath(), storePath() + ".damaged-1"})
            std::filesystem::remove(name);
        reports.clear();
        if (c.sql && *c.sql) {
            runSql(storePath(), c.sql);
        } else if (c.sql) {
            // A healthy store whose header asks for a reader newer than any there is.
            runSql(storePath(), "CREATE TABLE data (key TEXT PRIMARY KEY, value TEXT);"
                                "INSERT INTO data VALUES ('diamonds_sec', 'OTk5OTk=');");
            std::string bytes = TempDir::read(storePath());
            // Bytes 18 and 19 of an SQLite header are the write and read format versions. SQLite
            // knows 1 and 2, and refuses to read a file with a higher read version.
            bytes[18] = bytes[19] = 9;
            dir.write(UserDefault::kFileName, bytes);
        } else {
            dir.write(UserDefault::kFileName, garbage(8192));
        }
        // Taken before the store opens, as opening moves the file aside.
        std::string before = TempDir::read(storePath());

        UserDefault* store = UserDefault::getInstance();
        EXPECT_FALSE(store->hasKey("diamonds_sec"));
        store->setIntegerForKey("rank_level", 2);
        EXPECT_EQ(store->getIntegerForKey("rank_level"), 2);
        ASSERT_EQ(reports.size(), 1u);
        // Both counts are 0 even where the file held a row, so rows that are not taken over are
        // not counted as lost.
        EXPECT_EQ(reports[0].recovered, 0);
        EXPECT_EQ(reports[0].total, 0);
        EXPECT_EQ(TempDir::read(storePath() + ".damaged-1"), before);
        UserDefault::destroyInstance();
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("rank_level"), 2);
        UserDefault::destroyInstance();
    }
}

// A table without a unique key may hold a key several times. The rebuild keeps the row inserted
// last, so the fourth row wins for diamonds_sec.
TEST_F(StoreSalvageTest, TableWithoutAUniqueKeyIsRebuiltWithTheLatestValueOfEachKey) {
    // Every set appended a row here, and every get found the oldest.
    runSql(storePath(), "CREATE TABLE data (key TEXT, value TEXT);"
                        "INSERT INTO data VALUES ('diamonds_sec', 'MA=='), ('game_lang', '3'),"
                        "('diamonds_sec', 'NQ=='), ('diamonds_sec', 'NTAw');");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("diamonds_sec"), "NTAw");
    EXPECT_EQ(store->getStringForKey("game_lang"), "3");
    store->setStringForKey("diamonds_sec", "NjAw");
    EXPECT_EQ(store->getStringForKey("diamonds_sec"), "NjAw");
    ASSERT_EQ(reports.size(), 1u);
    // Counts keys and not rows: four rows went in, but they hold only two different keys.
    EXPECT_EQ(reports[0].recovered, 2);
    EXPECT_EQ(reports[0].total, 2);
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("diamonds_sec"), "NjAw");
    // Reopening adds no report, so the rebuilt table is accepted as it is and not rebuilt each
    // time.
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(StoreSalvageTest, ReportsMadeBeforeAnyoneListensWaitForTheListener) {
    writeStore(kProgress);
    // Takes away the listener SetUp installed, so the salvage below happens with nobody to tell.
    UserDefault::setSalvageListener(nullptr);
    std::string bytes = TempDir::read(storePath());
    dir.write(UserDefault::kFileName, wrecked(bytes, pagesOf(storePath()).indexRoot, 4096));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("diamonds_sec"), "NTAw");
    EXPECT_TRUE(reports.empty());
    // The waiting report is handed over during this call, and so can be checked on the next line.
    UserDefault::setSalvageListener(
        [this](const UserDefault::SalvageReport& report) { reports.push_back(report); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].recovered, 9);
    UserDefault::setSalvageListener(nullptr);
    UserDefault::setSalvageListener(
        [this](const UserDefault::SalvageReport& report) { reports.push_back(report); });
    EXPECT_EQ(reports.size(), 1u) << "each report is handed over once";
}

// A salvage is written beside the store and takes its name at the end, so being stopped midway
// leaves one of two states. Both are set up by hand here.
TEST_F(StoreSalvageTest, SalvageCutShortIsFinishedOrMadeAgain) {
    writeStore(kProgress);
    std::string salvaged = TempDir::read(storePath());
    // Killed after the damaged store was moved aside: the salvage is whole and takes its place.
    std::filesystem::rename(storePath(), storePath() + ".salvage");
    // Only the salvage file exists at this point, so the value can come from nowhere else.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("game_lang"), "3");
    UserDefault::destroyInstance();
    // Killed while the salvage was written: the store is still there, the salvage is dropped.
    dir.write(std::string(UserDefault::kFileName) + ".salvage", "half a salvage");
    // With both files present the store wins, and the unfinished salvage is deleted without being
    // read as a store.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("game_lang"), "3");
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".salvage"));
    // Neither clean-up counts as a new salvage, so nothing is reported.
    EXPECT_TRUE(reports.empty());
}

// The whole catalogue's records are read in one query; whatever the keys hold, it must find
// exactly what a lookup of each finds.
TEST_F(UserDefaultTest, KeysReadInOneQueryGiveWhatEachLookupGives) {
    // Picked to upset a query that pastes keys together: quotes, a backslash, control characters,
    // multi-byte text, a parameter name, and the LIKE wildcards % and _, which must match only
    // themselves.
    const std::vector<std::string> set = {"song_record_1",
                                          "song_record_1000000",
                                          "a' OR '1'='1",
                                          "x\"); DELETE FROM data; --",
                                          "",
                                          "?1",
                                          "back\\slash",
                                          "quote\"]",
                                          "tab\tnew\nline\x01",
                                          "\xe6\x97\xa5\xe6\x9c\xac",
                                          "song_record_%",
                                          "song_record__"};
    UserDefault* store = UserDefault::getInstance();
    for (size_t i = 0; i < set.size(); ++i)
        store->setStringForKey(set[i].c_str(), i % 3 ? std::to_string(i) + ";x" : "");
    // Closes the store before another connection adds rows to its file.
    UserDefault::destroyInstance();
    // Rows no set makes: a NULL value, a key that is no text, a number.
    runSql(storePath(), "INSERT INTO data VALUES ('nothing', NULL), (X'6b6579', 'blob'), "
                        "('number', 42)");

    // Adds near misses: a prefix, a longer number, another letter case. "?1" is now asked for
    // twice, and must still give a single entry.
    std::vector<std::string> asked = set;
    for (const char* other : {"missing", "song_record_", "song_record_10", "?1", "nothing", "key",
                              "number", "SONG_RECORD_1"})
        asked.push_back(other);
    store = UserDefault::getInstance();
    const std::unordered_map<std::string, std::string> read = store->getStringsForKeys(asked);
    size_t found = 0;
    for (const std::string& key : asked) {
        SCOPED_TRACE(key);
        // A missing key has to be left out of the map altogether, not returned with an empty
        // value, because an empty value is a real one here.
        ASSERT_EQ(read.count(key), store->hasKey(key.c_str()) ? 1u : 0u);
        if (read.count(key))
            EXPECT_EQ(read.at(key), store->getStringForKey(key.c_str(), "-"));
    }
    for (const std::string& key : set)
        found += read.count(key);
    EXPECT_EQ(found, set.size());
    EXPECT_EQ(read.at("number"), "42");
    // The 12 keys that were set plus "number" make 13, so the NULL value and the key that is no
    // text are both left out.
    EXPECT_EQ(read.size(), set.size() + 1);
    EXPECT_TRUE(store->getStringsForKeys({}).empty());
}

// Damage behind an open store, met by the one query rather than by a lookup: it is salvaged the
// same way, and the query reads from the salvaged store what each lookup then finds.
TEST_F(StoreSalvageTest, DamageMetByTheOneQueryIsSalvagedLikeALookup) {
    const auto many = manyValues();
    // In one transaction: a commit each would take seconds.
    writeStore({});
    // Builds one SQL script; the values hold no quotes, so they can be pasted in directly.
    std::string insert = "BEGIN;";
    for (const auto& value : many)
        insert += "INSERT INTO data VALUES ('" + value.first + "', '" + value.second + "');";
    runSql(storePath(), (insert + "COMMIT").c_str());
    const std::string healthy = TempDir::read(storePath());
    std::string damaged =
        wrecked(healthy, firstLeafUnder(healthy, pagesOf(storePath()).tableRoot, 4096), 4096);
    // A new file change counter, so the open store reads the pages again.
    ++damaged[27];
    UserDefault* store = UserDefault::getInstance();
    // A good read first, so the store is open and working when the file changes underneath it.
    ASSERT_EQ(store->getStringForKey("song_record_0"), many[0].second);
    dir.write(UserDefault::kFileName, damaged);

    std::vector<std::string> keys;
    for (const auto& value : many)
        keys.push_back(value.first);
    // Asks for all 300 keys at once, so the query is bound to reach the ruined page.
    const std::unordered_map<std::string, std::string> read = store->getStringsForKeys(keys);
    ASSERT_EQ(reports.size(), 1u);
    // Every key in the table was asked for, so the map has to hold as many entries as the salvage
    // recovered.
    EXPECT_EQ(reports[0].recovered, static_cast<int>(read.size()));
    EXPECT_GE(read.size(), 250u);
    EXPECT_LT(read.size(), many.size());
    for (const auto& value : many) {
        SCOPED_TRACE(value.first);
        // These lookups run on the rebuilt store, and must agree with the query about which keys
        // were lost.
        ASSERT_EQ(read.count(value.first), store->hasKey(value.first.c_str()) ? 1u : 0u);
        if (read.count(value.first))
            EXPECT_EQ(read.at(value.first), value.second);
    }
    // Still one report after 300 lookups: the salvage was done once, by the query.
    EXPECT_EQ(reports.size(), 1u);
}

} // namespace
