#include "tests/support/TempDir.h"

#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"
#include "tests/support/BrowserBuild.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setWritablePath(dir.path());
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setStorePath("");
        FileUtils::destroyInstance();
    }

    std::string storePath() const { return dir.path() + UserDefault::kFileName; }

    TempDir dir;
};

TEST_F(UserDefaultTest, StoreLivesInTheWritablePath) {
    EXPECT_EQ(UserDefault::getStorePath(), storePath());
    UserDefault::getInstance()->setIntegerForKey("a", 1);
    EXPECT_TRUE(std::filesystem::exists(storePath()));
}

// The value of `key` in the store file as another connection sees it, "-" when missing.
std::string valueOnDisk(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    std::string value = "-";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM data WHERE key = ?1", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

TEST_F(UserDefaultTest, WriteListenerHearsEveryWriteOnceItIsInTheFile) {
    UserDefault* store = UserDefault::getInstance();
    std::vector<std::string> heard;
    // What the listener copies out must already be in the file.
    UserDefault::setWriteListener([&] { heard.push_back(valueOnDisk(storePath(), "game_lang")); });
    store->setStringForKey("game_lang", "fr_FR");
    store->deleteValueForKey("game_lang");
    store->getStringForKey("game_lang"); // a read is no write
    UserDefault::setWriteListener(nullptr);
    store->setIntegerForKey("diamonds", 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"fr_FR", "-"}));
}

TEST_F(UserDefaultTest, TypedValuesRoundTrip) {
    UserDefault* store = UserDefault::getInstance();
    for (int v : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
        store->setIntegerForKey("int", v);
        EXPECT_EQ(store->getIntegerForKey("int", 7), v);
    }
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
        EXPECT_EQ(store->getBoolForKey("bool", !v), v);
    }
    for (const std::string& v : {std::string(""), std::string("plain"), std::string("MTIzNA=="),
                                 std::string("'; DROP TABLE data; --"), std::string("ünï \"q\""),
                                 std::string("a\0b", 3)}) {
        store->setStringForKey("string", v);
        EXPECT_EQ(store->getStringForKey("string", "default"), v);
    }
}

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

TEST_F(UserDefaultTest, KeysAreDataNotSql) {
    UserDefault* store = UserDefault::getInstance();
    const char* keys[] = {"song_record_1", "a' OR '1'='1", "x\"); DELETE FROM data; --", "", "?1"};
    int n = 0;
    for (const char* key : keys)
        store->setIntegerForKey(key, ++n);
    n = 0;
    for (const char* key : keys)
        EXPECT_EQ(store->getIntegerForKey(key, -1), ++n) << key;
}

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

TEST_F(UserDefaultTest, UnparseableTextGivesTheDefault) {
    UserDefault* store = UserDefault::getInstance();
    for (const char* text : {"", "abc", "12abc", " 12", "1.5", "yes", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        store->setStringForKey("k", text);
        EXPECT_EQ(store->getIntegerForKey("k", 7), 7);
        EXPECT_EQ(store->getBoolForKey("k", true), true);
        EXPECT_EQ(store->getBoolForKey("k", false), false);
    }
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

TEST_F(UserDefaultTest, ValuesSurviveReopening) {
    UserDefault::getInstance()->setIntegerForKey("level", 12);
    UserDefault::getInstance()->setStringForKey("tasks", "1,2,3");
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("level"), 12);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("tasks"), "1,2,3");
}

TEST_F(UserDefaultTest, StoreInMemoryKeepsValuesUntilItClosesAndWritesNoFile) {
    UserDefault::setStorePath(UserDefault::kInMemory);
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("level", 12);
    store->setStringForKey("tasks", "1,2,3");
    store->deleteValueForKey("tasks");
    EXPECT_EQ(store->getIntegerForKey("level"), 12);
    EXPECT_FALSE(store->hasKey("tasks"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    UserDefault::destroyInstance();
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("level"));

    // Back to the file in the writable path, which the store in memory never touched.
    UserDefault::destroyInstance();
    UserDefault::setStorePath("");
    UserDefault::getInstance()->setIntegerForKey("level", 3);
    EXPECT_EQ(UserDefault::getStorePath(), storePath());
    EXPECT_EQ(valueOnDisk(storePath(), "level"), "3");
}

// Runs in the copy of this binary started by ValuesAreSeenByAnotherProcess.
TEST(UserDefaultChildProcess, ReadsWhatTheParentWrote) {
    const char* dir = std::getenv(kChildDirEnv);
    if (!dir)
        GTEST_SKIP() << "only runs as the child of ValuesAreSeenByAnotherProcess";
    FileUtils::getInstance()->setWritablePath(dir);
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("diamonds", -1), 250);
    EXPECT_EQ(store->getBoolForKey("voice_enable", false), true);
    EXPECT_EQ(store->getDoubleForKey("ratio", 0.0), 0.1);
    EXPECT_EQ(store->getStringForKey("game_lang"), "fr_FR");
    store->setStringForKey("from_child", "hello parent");
    UserDefault::destroyInstance();
}

TEST_F(UserDefaultTest, ValuesAreSeenByAnotherProcess) {
    SKIP_IN_BROWSER_BUILD("it has no processes (fork)");
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("diamonds", 250);
    store->setBoolForKey("voice_enable", true);
    store->setDoubleForKey("ratio", 0.1);
    store->setStringForKey("game_lang", "fr_FR");

    // The store stays open here: the child must find the values on disk already.
    char self[4096];
    ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(len, 0);
    self[len] = '\0';
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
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
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(store->getStringForKey("from_child"), "hello parent");
}

std::string garbage(size_t size) {
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

TEST_F(UserDefaultTest, GarbageStoreIsMovedAsideAndAFreshOneWorks) {
    for (const std::string& content : {std::string("this is not a database"), garbage(8192)}) {
        SCOPED_TRACE(content.size());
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
    EXPECT_EQ(TempDir::read(storePath() + ".damaged-1"), "this is not a database");
    EXPECT_EQ(TempDir::read(storePath() + ".damaged-2"), garbage(8192));
}

TEST_F(UserDefaultTest, StoreFailingItsCheckIsMovedAside) {
    UserDefault* store = UserDefault::getInstance();
    std::string longText(3000, 'x');
    for (int i = 0; i < 40; ++i)
        store->setStringForKey(("key" + std::to_string(i)).c_str(), longText);
    UserDefault::destroyInstance();

    // Scribble over the middle of the file, leaving the header intact.
    std::string bytes = TempDir::read(storePath());
    ASSERT_GT(bytes.size(), 40000u);
    std::string noise = garbage(16384);
    bytes.replace(4096, noise.size(), noise);
    dir.write(UserDefault::kFileName, bytes);

    store = UserDefault::getInstance();
    EXPECT_TRUE(std::filesystem::exists(storePath() + ".damaged-1"));
    EXPECT_FALSE(store->hasKey("key0"));
    store->setIntegerForKey("fresh", 1);
    EXPECT_EQ(store->getIntegerForKey("fresh"), 1);
}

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
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("a", 1);
    EXPECT_EQ(store->getIntegerForKey("a", 9), 9);
}

} // namespace
