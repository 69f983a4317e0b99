// One of the package's lists read by the manager that owns it, then looked through. The list
// is chosen at build time (FUZZ_LIST); the input is the list's JSON, stored as the package
// stores it.

#include "fuzz/FuzzPackage.h"

#include "app/DataCodec.h"
#include "data/DailyTaskManager.h"
#include "data/ThemeManager.h"
#include "data/TopicManager.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

// The preprocessor reads an undefined name in #if as 0, so the numbers start at 1: a build that
// sets no FUZZ_LIST matches none of them and stops at the #error.
#define FUZZ_LIST_SONGS 1
#define FUZZ_LIST_TASKS 2
#define FUZZ_LIST_TOPICS 3
#define FUZZ_LIST_THEMES 4
#define FUZZ_LIST_LANGUAGES 5

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string json = fuzz::text(data, size);
#if FUZZ_LIST == FUZZ_LIST_SONGS
    // The file has to be in place before getInstance(), because the manager takes its list from
    // the package.
    fuzz::writePackageFile("data/song_list.data", vexaSaveData(json));
    SongManager* songs = SongManager::getInstance();
    for (int32_t i = 0; i < songs->getSongCount(); ++i) {
        (void)songs->getSongName(i);
        // Goes from position to ID and back to a song, so the lookup by ID runs on IDs that came
        // from the input. The song is dereferenced unchecked: each index below the count must
        // yield one.
        songs->getSongByID(songs->getSongByIndex(i)->getID());
    }
#elif FUZZ_LIST == FUZZ_LIST_TASKS
    fuzz::writePackageFile("data/task_list.data", vexaSaveData(json));
    DailyTaskManager* tasks = DailyTaskManager::getInstance();
    for (int32_t i = 0; i < tasks->getTaskCount(); ++i)
        tasks->getTask(tasks->getTaskByIndex(i)->getID());
    tasks->getNextNotFinishedTask();
    tasks->getNotReceiveTaskList();
#elif FUZZ_LIST == FUZZ_LIST_TOPICS
    fuzz::writePackageFile("data/topic_list.data", vexaSaveData(json));
    TopicManager* topics = TopicManager::getInstance();
    for (int32_t i = 0; i < topics->getTopicsCount(); ++i)
        topics->getTopic(i);
#elif FUZZ_LIST == FUZZ_LIST_THEMES
    // Themes and languages are stored as plain JSON; the three lists above go through
    // vexaSaveData() first.
    fuzz::writePackageFile("data/theme_list.json", json);
    ThemeManager* themes = ThemeManager::getInstance();
    (void)themes->getThemeStr();
    themes->getThemePressColor();
    themes->getThemeScoreColor();
    themes->getThemeBgIndex();
#elif FUZZ_LIST == FUZZ_LIST_LANGUAGES
    fuzz::writePackageFile("data/language_support.json", json);
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    languages->init("data/language_support.json");
    (void)languages->getCurLanguageDisplayName();
    (void)languages->getLanguageFont();
    (void)languages->getLanguageTitleFont();
#else
#error "FUZZ_LIST names no list"
#endif
    // The managers are reached through getInstance() and would outlive this call, so the state is
    // dropped here to make the next input load afresh.
    fuzz::dropGameState();
    return 0;
}
