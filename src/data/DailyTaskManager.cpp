/*
 * Loads the daily tasks from an encoded JSON list and lays today's finished and received flags,
 * read from the key-value store, over them. Lookups and changes first clear flags left from
 * another day, then work on the one task list in memory. Progress is pulled, not pushed:
 * finishTask compares each task's target with the number of distinct songs SongRecordManager has
 * counted today, so a play must be counted there first. Changed flags are written back as one text
 * and announced by notification.
 */
#include "data/DailyTaskManager.h"

#include "app/Names.h"

#include <rapidjson/document.h>
#include <string>
#include <vector>

#include "app/DataCodec.h"
#include "app/JsonFields.h"
#include "data/DayStamp.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "language/MultiLanguageName.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/UserDefault.h"

DailyTaskManager::DailyTaskManager() {
    _stateDay = DayStamp::today();
    // Tasks come before state because loadState sets flags on tasks it finds by ID; with the list
    // still empty, the stored progress would be ignored.
    loadTasks();
    loadState();
}

void DailyTaskManager::loadTasks() {
    rapidjson::Document doc;
    if (!readEncodedJson(kListFile, doc) || !doc.IsArray())
        return;
    for (const auto& item : doc.GetArray()) {
        if (!item.IsObject())
            continue;
        DailyTaskModel* task = DailyTaskModel::create();
        task->setID(intField(item, "id"));
        task->setIconPath(stringField(item, "icon"));
        task->setIconDisablePath(stringField(item, "icon_disable"));
        task->setRewardDiamond(intField(item, "diamond"));
        task->setRewardXP(intField(item, "xp"));
        task->setSongsPlayed(intField(item, "songs_play"));
        MultiLanguageName* name = MultiLanguageName::parse(item);
        task->setLanguageName(name);
        // The task's setter has retained the name, so the loader gives up its own reference and
        // leaves the task's.
        name->release();
        _tasks.pushBack(task);
    }
    _taskCount = static_cast<int32_t>(_tasks.size());
}

void DailyTaskManager::loadState() {
    std::string stored = stagekit::UserDefault::getInstance()->getStringForKey(kStoreKey, "");
    for (const std::vector<std::string>& parts : todayStateEntries(stored)) {
        // An entry reads "id,finished,received": "3,1,0" marks task 3 finished with its reward
        // still to collect. Shorter entries and IDs not in the list are skipped.
        if (parts.size() < 3)
            continue;
        if (DailyTaskModel* task = getTask(GameData::toInt(parts[0]))) {
            task->setIsTaskFinished(GameData::toInt(parts[1]) == 1);
            task->setIsRewardReceived(GameData::toInt(parts[2]) == 1);
        }
    }
}

const stagekit::Vector<DailyTaskModel*>& DailyTaskManager::getTasks() const {
    rollOverDay();
    return _tasks;
}

void DailyTaskManager::rollOverDay() const {
    // The store is not rewritten here: its text still names the old day, and todayStateEntries
    // yields no entries from such text.
    if (!_stateDay.moveToToday())
        return;
    for (DailyTaskModel* task : _tasks) {
        task->setIsTaskFinished(false);
        task->setIsRewardReceived(false);
    }
}

DailyTaskModel* DailyTaskManager::getTask(int id) const {
    rollOverDay();
    for (DailyTaskModel* task : _tasks) {
        if (task->getID() == id)
            return task;
    }
    return nullptr;
}

DailyTaskModel* DailyTaskManager::getTaskByIndex(int index) const {
    rollOverDay();
    // Checked against the list itself, because setTaskCount can change _taskCount without changing
    // the tasks.
    if (index < 0 || index >= static_cast<int>(_tasks.size()))
        return nullptr;
    return _tasks[static_cast<size_t>(index)];
}

DailyTaskModel* DailyTaskManager::getNextNotFinishedTask() const {
    rollOverDay();
    for (DailyTaskModel* task : _tasks) {
        if (!task->getIsTaskFinished())
            return task;
    }
    return nullptr;
}

DailyTaskModel* DailyTaskManager::getNextNotReceivedTask() const {
    rollOverDay();
    for (DailyTaskModel* task : _tasks) {
        // Only the received flag is tested, so an unfinished task matches too;
        // getNotReceiveTaskList is the one that also requires it to be finished.
        if (!task->getIsRewardReceived())
            return task;
    }
    return nullptr;
}

stagekit::Vector<DailyTaskModel*> DailyTaskManager::getNotReceiveTaskList() const {
    rollOverDay();
    stagekit::Vector<DailyTaskModel*> list;
    for (DailyTaskModel* task : _tasks) {
        if (task->getIsTaskFinished() && !task->getIsRewardReceived())
            list.pushBack(task);
    }
    return list;
}

void DailyTaskManager::finishTask() {
    if (_tasks.empty())
        return;
    rollOverDay();
    int played = SongRecordManager::getInstance()->getTodayPlayedSongsCount();
    bool changed = false;
    for (DailyTaskModel* task : _tasks) {
        // With 3 distinct songs played today, tasks asking for 1 and 3 finish and one asking for 5
        // stays open. Tasks already finished are passed over, so a repeated call saves nothing
        // new.
        if (task->getSongsPlayed() <= played && !task->getIsTaskFinished()) {
            task->setIsTaskFinished(true);
            changed = true;
        }
    }
    if (changed) {
        saveTaskList();
        stagekit::NotificationCenter::getInstance()->postNotification(names::kTaskNotification);
    }
}

void DailyTaskManager::receiveTaskReward() {
    rollOverDay();
    bool changed = false;
    for (DailyTaskModel* task : _tasks) {
        if (task->getIsTaskFinished() && !task->getIsRewardReceived()) {
            task->setIsRewardReceived(true);
            changed = true;
        }
    }
    if (changed)
        saveTaskList();
}

void DailyTaskManager::saveTaskList() {
    // If midnight passed after the flags were set, they are cleared before writing, so the old
    // day's progress is not saved under the new day's stamp.
    rollOverDay();
    std::vector<std::string> entries;
    for (const DailyTaskModel* task : _tasks)
        entries.push_back(std::to_string(task->getID()) + "," +
                          (task->getIsTaskFinished() ? "1" : "0") + "," +
                          (task->getIsRewardReceived() ? "1" : "0"));
    // Two tasks, the first finished but not collected, are stored as "year,dayOfYear;1,1,0;2,0,0".
    stagekit::UserDefault::getInstance()->setStringForKey(kStoreKey,
                                                          dayStateText(_stateDay, entries));
    stagekit::NotificationCenter::getInstance()->postNotification(names::kTaskNotification);
}
