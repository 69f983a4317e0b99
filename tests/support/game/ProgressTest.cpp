#include "tests/support/game/ProgressTest.h"

#include "tests/support/game/GameSingletons.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/DataCodec.h"
#include "data/DayStamp.h"
#include "language/CStrinCfg.h"
#include "stagekit/platform/UserDefault.h"
#include "stagekit/render/TextureCache.h"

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
    stagekit::UserDefault::setSalvageListener(nullptr);
}

void ProgressTest::restart() {
    dropGameSingletons();
}

void ProgressTest::copyFixture(const std::string& name) {
    namespace fs = std::filesystem;
    fs::copy(fs::path(MELODYBLOOM_FIXTURES_DIR) / name, stage.packagePath(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string ProgressTest::readFixture(const std::string& relativePath) {
    std::ifstream in(std::string(MELODYBLOOM_FIXTURES_DIR) + "/" + relativePath, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << relativePath;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ProgressTest::writeData(const std::string& relativePath, const std::string& json) {
    stage.writeFile(relativePath, vexaSaveData(json));
}
