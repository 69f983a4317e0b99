/*
 * Gives the fuzz targets a throwaway disk layout and a way back to a fresh state. The first call
 * that needs a path makes one uniquely named root with a package and a writable folder under it,
 * and later calls reuse them until the process exits. Files outlive an input while singletons do
 * not, so a target has to overwrite whatever depends on its input.
 */
#include "fuzz/FuzzPackage.h"

#include "app/DataCodec.h"

#include "data/DailyTaskManager.h"
#include "data/DayStamp.h"
#include "data/GameData.h"
#include "data/RateDataMgr.h"
#include "data/SongRecordManager.h"
#include "data/ThemeManager.h"
#include "data/TopicManager.h"
#include "language/CSingleton.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "song/SongKeyboardManager.h"
#include "song/SongManager.h"

#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"
#include "stagekit/render/TextureCache.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fuzz {

namespace {

// An empty s_root means that no folders exist yet. The other two are derived from it and end in a
// slash, as in "/dev/shm/melodybloom-fuzz-Ab12Cd/package/".
std::string s_root;
std::string s_package;
std::string s_writable;

void removeFolders() {
    std::error_code ec;
    std::filesystem::remove_all(s_root, ec);
}

} // namespace

void usePackage() {
    if (!s_root.empty())
        return;
    namespace fs = std::filesystem;
    std::error_code ec;
    // With the error code, a missing /dev/shm gives false instead of an exception.
    std::string base =
        fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path().string();
    std::string pattern = base + "/melodybloom-fuzz-XXXXXX";
    // mkdtemp overwrites the six X in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        std::abort();
    s_root = buffer.data();
    s_package = s_root + "/package/";
    s_writable = s_root + "/data/";
    fs::create_directories(s_package);
    fs::create_directories(s_writable);
    // Exit handlers run before the destruction of statics built earlier, so s_root is still valid
    // in removeFolders.
    std::atexit(removeFolders);
    stagekit::FileUtils::getInstance()->setPackageRoot(s_package);
    stagekit::FileUtils::getInstance()->setWritablePath(s_writable);
    // Day-bound state is read against one fixed day, so that inputs behave the same every run.
    DayStamp::setTodayOverride(DayStamp::fromDate(2025, 6, 1));
}

const std::string& packagePath() {
    usePackage();
    return s_package;
}

const std::string& writablePath() {
    usePackage();
    return s_writable;
}

void writePackageFile(const std::string& relativePath, const std::string& bytes) {
    std::filesystem::path full = std::filesystem::path(packagePath()) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    // Truncation keeps no tail of a longer earlier input, and the temporary stream closes at the
    // end of this statement, so a reader sees the whole file.
    std::ofstream(full, std::ios::binary | std::ios::trunc) << bytes;
}

void useOneSongList() {
    static bool written = false;
    if (written)
        return;
    writePackageFile("data/song_list.data",
                     vexaSaveData(R"({"song_list":[{"index":1,"id":1,"name":"chart.json",)"
                                  R"("lock_type":0,"unlock_val":0}]})"));
    written = true;
}

std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void dropGameState() {
    TopicManager::destroyInstance();
    DailyTaskManager::destroyInstance();
    SongRecordManager::destroyInstance();
    SongManager::destroyInstance();
    SongKeyboardManager::destroyInstance();
    GameData::destroyInstance();
    ThemeManager::destroyInstance();
    RateDataMgr::destroyInstance();
    MultiLanguageManager::destroyInstance();
    CSingleton<CStrinCfg>::releaseInstance();
    // The file name is set apart from the instance, so it is reset separately.
    CStrinCfg::setStringFile("");
    stagekit::UserDefault::destroyInstance();
    stagekit::SpriteFrameCache::destroyInstance();
    stagekit::TextureCache::destroyInstance();
    // Last, so that objects autoreleased by the steps above go too.
    stagekit::AutoreleasePool::getInstance()->clear();
}

} // namespace fuzz
