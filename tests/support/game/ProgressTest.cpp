/*
 * Resets the state around each progress test and fills the stage's package with test data. The
 * same full reset runs before and after a test, while restart() alone lets a test drop the
 * singletons midway and then load what it wrote. Package files arrive either as plain copies of
 * fixtures or encoded through writeData().
 */
#include "tests/support/game/ProgressTest.h"

#include "tests/support/game/GameSingletons.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/DataCodec.h"
#include "data/DayStamp.h"
#include "language/CStrinCfg.h"
#include "stagekit/platform/UserDefault.h"
#include "stagekit/render/TextureCache.h"

const char* const ProgressTest::kSmallChart =
    R"({"chapters": [{"bpm": 100, "baseBeats": 32, "periods": [{"main": "c1[L],d1[L],e1[L],f1[L]", "second": ""}]}]})";

void ProgressTest::SetUp() {
    resetAll();
}

void ProgressTest::TearDown() {
    resetAll();
}

void ProgressTest::resetAll() {
    restart();
    DayStamp::clearTodayOverride();
    CSingleton<CStrinCfg>::releaseInstance();
    CStrinCfg::setStringFile("");
    stagekit::TextureCache::destroyInstance();
    // Salvage reports no one heard go with the test that made them.
    stagekit::UserDefault::setSalvageListener([](const stagekit::UserDefault::SalvageReport&) {});
    // The empty listener was only there to take those reports; the next test starts with none set.
    stagekit::UserDefault::setSalvageListener(nullptr);
}

void ProgressTest::restart() {
    dropGameSingletons();
}

void ProgressTest::copyFixture(const std::string& name) {
    namespace fs = std::filesystem;
    // Copies what is inside the folder, not the folder itself, so <name>/data/x lands at data/x in
    // the package and replaces a file already there.
    fs::copy(fs::path(MELODYBLOOM_FIXTURES_DIR) / name, stage.packagePath(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string ProgressTest::readFixture(const std::string& relativePath) {
    std::ifstream in(std::string(MELODYBLOOM_FIXTURES_DIR) + "/" + relativePath, std::ios::binary);
    // Not fatal: a missing file fails the test, but the call still returns an empty string.
    EXPECT_TRUE(in.good()) << "missing fixture " << relativePath;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ProgressTest::writeData(const std::string& relativePath, const std::string& json) {
    stage.writeFile(relativePath, vexaSaveData(json));
    if (relativePath != "data/song_list.data")
        return;
    // The menus refuse a song without tiles: each song gets a small chart unless the test
    // has written its own.
    static const std::regex name(R"re("name"\s*:\s*"([^"]+)")re");
    // A "name" of "a.json" leads to "song/a.json". A test's own chart survives if written before
    // the list; written later, it replaces the small one.
    for (std::sregex_iterator it(json.begin(), json.end(), name), end; it != end; ++it) {
        const std::string chart = "song/" + (*it)[1].str();
        if (!std::filesystem::exists(stage.packagePath() + chart))
            stage.writeFile(chart, vexaSaveData(kSmallChart));
    }
}
