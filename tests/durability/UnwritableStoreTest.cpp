// A store whose folder stops taking writes, read-only or full: the game goes on, says so once on
// stderr, and every key keeps what was stored before (or what a set that still fitted wrote).

#include "tests/durability/ProgressValues.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TempDir.h"

#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using stagekit::FileUtils;
using stagekit::UserDefault;

namespace {

constexpr const char* kReport = "UserDefault: cannot write ";

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class UnwritableStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setWritablePath(dir.path());
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }

    // Each key's write, -1 for none; the switch is left out, its values tell no write apart.
    std::vector<long long> writesHeld() {
        std::vector<long long> held;
        for (int key = 0; key < durability::kKeyCount; ++key)
            if (key != durability::kSwitchKey)
                held.push_back(durability::writeOf(*UserDefault::getInstance(), key));
        return held;
    }

    TempDir dir;
    FaultyDisk disk;
};

struct Fault {
    const char* name;
    bool readOnly;
    long long room;   // bytes a full disk still takes
    bool reopen;      // the game starts again on the faulty disk
    bool keepsAllOld; // no set of the second batch can land
};

TEST_F(UnwritableStoreTest, FailedSetsLeaveEarlierValuesAndAreReportedOnce) {
    const Fault faults[] = {
        {"read-only at start-up", true, 0, true, true},
        {"read-only while running", true, 0, false, true},
        {"full while running", false, 0, false, true},
        {"full at start-up", false, 0, true, true},
        {"fills up within a set", false, 2000, false, true},
        {"fills up after a few sets", false, 30000, false, false},
        {"fills up after many sets", false, 200000, false, false},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        UserDefault::destroyInstance();
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        disk.setWritable();
        for (long long n = 0; n < 40; ++n)
            durability::write(*UserDefault::getInstance(), n);
        const std::vector<long long> before = writesHeld();

        if (fault.readOnly)
            disk.setReadOnly();
        else
            disk.setFull(fault.room);
        if (fault.reopen)
            UserDefault::destroyInstance();
        testing::internal::CaptureStderr();
        for (long long n = 100; n < 300; ++n)
            durability::write(*UserDefault::getInstance(), n);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countOf(said, kReport), 1) << said;

        // What the game reads back now, and after it starts again with room on the disk.
        const std::vector<long long> now = writesHeld();
        UserDefault::destroyInstance();
        disk.setWritable();
        EXPECT_EQ(writesHeld(), now);
        for (size_t key = 0; key < now.size(); ++key) {
            if (fault.keepsAllOld)
                EXPECT_EQ(now[key], before[key]) << "key " << key;
            else
                EXPECT_TRUE(now[key] == before[key] || (now[key] >= 100 && now[key] < 300 &&
                                                        now[key] % 10 == before[key] % 10))
                    << "key " << key << " holds write " << now[key];
        }
        EXPECT_FALSE(std::filesystem::exists(UserDefault::getStorePath() + ".damaged-1"));
        // With room again, sets land.
        durability::write(*UserDefault::getInstance(), 300);
        EXPECT_EQ(durability::writeOf(*UserDefault::getInstance(), 0), 300);
    }
}

TEST_F(UnwritableStoreTest, ReadOnlyFolderWithoutAStoreGivesDefaultsAndSaysSoOnce) {
    disk.setReadOnly();
    UserDefault* store = UserDefault::getInstance();
    testing::internal::CaptureStderr();
    store->setIntegerForKey("rank_level", 3);
    store->setStringForKey("game_lang", "fr");
    store->deleteValueForKey("fail_times");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(said, kReport), 1) << said;
    EXPECT_NE(said.find(UserDefault::getStorePath()), std::string::npos) << said;
    EXPECT_EQ(store->getIntegerForKey("rank_level", -1), -1);
    EXPECT_EQ(store->getStringForKey("game_lang", "en"), "en");
}

} // namespace
