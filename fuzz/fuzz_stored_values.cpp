// Every value the game keeps in the key-value store, read back into game state: the input is
// cut at line breaks into the stored texts of the keys below, in order, and then every manager
// that owns one of them starts and is asked about it. The store is the game's own, kept in
// memory: each input starts from an empty one, and no commit waits for a disk.

#include "fuzz/FuzzPackage.h"

#include "app/DataCodec.h"
#include "data/DailyTaskManager.h"
#include "data/GameData.h"
#include "data/RateDataMgr.h"
#include "data/SongRecordManager.h"
#include "data/ThemeManager.h"
#include "data/TopicManager.h"
#include "language/MultiLanguageManager.h"
#include "song/SongKeyboardManager.h"
#include "song/SongManager.h"

#include "stagekit/platform/UserDefault.h"

#include <string>
#include <vector>

namespace {

const char* const kKeys[] = {"diamonds_sec", "level_xp",      "rank_level",    "voice_enable",
                             "fail_times",   "latest_relive", "song_record_1", "song_record_2",
                             "song_plays",   "tasks",         "theme",         "rate_times",
                             "rate_date",    "key_code",      "game_lang"};

void writePackage() {
    fuzz::writePackageFile(
        "data/song_list.data",
        vexaSaveData(R"({"song_list":[{"index":1,"id":1,"name":"a.json","lock_type":0,)"
                     R"("unlock_val":0},{"index":2,"id":2,"name":"b.json","lock_type":3,)"
                     R"("unlock_val":4}]})"));
    fuzz::writePackageFile("data/task_list.data",
                           vexaSaveData(R"({"task_list":[{"id":1,"type":1,"count":3,"reward":5},)"
                                        R"({"id":2,"type":2,"count":1,"reward":10}]})"));
    fuzz::writePackageFile("data/topic_list.data",
                           vexaSaveData(R"({"topic_list":[{"id":1,"songs":[1,2]}]})"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool packageWritten = false;
    if (!packageWritten) {
        stagekit::UserDefault::setStorePath(stagekit::UserDefault::kInMemory);
        writePackage();
        packageWritten = true;
    }
    const std::string input = fuzz::text(data, size);
    stagekit::UserDefault* store = stagekit::UserDefault::getInstance();
    size_t start = 0;
    for (const char* key : kKeys) {
        if (start > input.size()) {
            store->deleteValueForKey(key);
            continue;
        }
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        store->setStringForKey(key, input.substr(start, end - start));
        start = end + 1;
    }

    GameData* game = GameData::getInstance();
    game->getDiamondNum();
    game->getLevelNum();
    game->getIsVoiceEnable();
    SongManager::getInstance();
    SongRecordManager* records = SongRecordManager::getInstance();
    for (int i = 0; i < records->getRecordCount(); ++i)
        records->getRecord(i + 1);
    records->getHotRecords();
    DailyTaskManager* tasks = DailyTaskManager::getInstance();
    tasks->getNextNotFinishedTask();
    tasks->getNotReceiveTaskList();
    TopicManager::getInstance();
    ThemeManager::getInstance()->getThemeStr();
    RateDataMgr::getIntance()->shouldShow();
    SongKeyboardManager* keys = SongKeyboardManager::getInstance();
    keys->init();
    for (int column = 0; column < 4; ++column)
        keys->getBlockColIndex(keys->getKeyCode(column));
    MultiLanguageManager::getInstance()->init("data/language_support.json");

    fuzz::dropGameState();
    return 0;
}
