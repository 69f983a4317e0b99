// The store under a writer killed with SIGKILL at random moments: after every kill it opens
// without being moved aside, and each key holds the value of its last write before the kill
// or, for the write under way, its old or its new value.

#include "tests/durability/ProgressValues.h"
#include "tests/support/TempDir.h"

#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Kills: MELODYBLOOM_DURABILITY_KILLS, 30 by default (make durability runs 1,000).
int killCount() {
    const char* text = std::getenv("MELODYBLOOM_DURABILITY_KILLS");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 30;
}

// Starts the writer on `dir`, lets it finish `writes` writes and kills it during the next ones.
void runAndKill(const std::string& dir, int writes) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(DURABILITY_WRITER_PATH, DURABILITY_WRITER_PATH, dir.c_str(), nullptr);
        _exit(127);
    }
    close(fds[1]);
    char buffer[64];
    int seen = 0;
    while (seen < writes) {
        ssize_t n = read(fds[0], buffer, std::min<size_t>(sizeof(buffer), writes - seen));
        if (n <= 0)
            break;
        seen += static_cast<int>(n);
    }
    kill(pid, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself after " << seen << " writes";
}

} // namespace

TEST(DurabilityTest, EveryKeyHoldsItsOldOrNewValueAfterAKill) {
    TempDir dir;
    stagekit::FileUtils::getInstance()->setWritablePath(dir.path());
    std::mt19937 random(12);
    std::uniform_int_distribution<int> writes(0, 40);
    const int kills = killCount();
    for (int kill = 0; kill < kills; ++kill) {
        runAndKill(dir.path(), writes(random));
        if (HasFatalFailure())
            return;

        stagekit::UserDefault* store = stagekit::UserDefault::getInstance();
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ASSERT_EQ(entry.path().string().find(".damaged"), std::string::npos)
                << "kill " << kill << ": the store was moved aside";
        const long long last = durability::lastWrite(*store);
        for (int key = 0; key < durability::kKeyCount; ++key) {
            // The last write of this key up to the last write the store holds.
            long long expected =
                last - ((last - key) % durability::kKeyCount + durability::kKeyCount) %
                           durability::kKeyCount;
            if (expected < 0)
                continue;
            SCOPED_TRACE(std::string("kill ") + std::to_string(kill) + ", key " +
                         durability::kKeys[key]);
            if (key == durability::kSwitchKey) {
                ASSERT_TRUE(store->hasKey(durability::kKeys[key]));
                // The next write may be this one, under way when the writer was killed.
                bool on = store->getBoolForKey(durability::kKeys[key]);
                bool next = expected + durability::kKeyCount == last + 1;
                EXPECT_TRUE(on == durability::switchValue(expected) ||
                            (next && on == durability::switchValue(last + 1)));
            } else {
                EXPECT_EQ(durability::writeOf(*store, key), expected);
            }
        }
        stagekit::UserDefault::destroyInstance();
    }
}
