/*
 * Runs one destroy call per singleton in a fixed order, so a manager added here has to stand above
 * those it reads and above the store.
 */
#include "tests/support/game/GameSingletons.h"

#include "data/DailyTaskManager.h"
#include "data/GameData.h"
#include "data/RateDataMgr.h"
#include "data/SongRecordManager.h"
#include "data/ThemeManager.h"
#include "data/TopicManager.h"
#include "language/MultiLanguageManager.h"
#include "song/SongKeyboardManager.h"
#include "song/SongManager.h"

#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/UserDefault.h"

void dropGameSingletons() {
    // The managers that read the others go first; the store last, since they save into it.
    TopicManager::destroyInstance();
    DailyTaskManager::destroyInstance();
    SongRecordManager::destroyInstance();
    ThemeManager::destroyInstance();
    RateDataMgr::destroyInstance();
    SongManager::destroyInstance();
    SongKeyboardManager::destroyInstance();
    GameData::destroyInstance();
    MultiLanguageManager::destroyInstance();
    stagekit::UserDefault::destroyInstance();
    // Frames are cached by name, so any kept here could still be found by a later test.
    stagekit::SpriteFrameCache::destroyInstance();
}
