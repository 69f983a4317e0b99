#pragma once

#include <cstdint>

#include "data/DailyTaskModel.h"
#include "data/DayStamp.h"
#include "language/CSingleton.h"
#include "stagekit/base/Vector.h"

// The daily tasks of the package ("data/task_list.data") and today's progress on them,
// stored as "tasks". A new day starts every task afresh.
class DailyTaskManager : public stagekit::Ref, public CSingletonAccess<DailyTaskManager> {
public:
    static constexpr const char* kListFile = "data/task_list.data";
    static constexpr const char* kStoreKey = "tasks";

    // getInstance() creates and loads it on first use; destroyInstance() drops it so that the
    // next getInstance() loads afresh (a restart in tests).

    // By ID, or by position (null outside 0 .. count - 1); null when there is none.
    DailyTaskModel* getTask(int id) const;
    DailyTaskModel* getTaskByIndex(int index) const;
    const stagekit::Vector<DailyTaskModel*>& getTasks() const;
    virtual int32_t getTaskCount() const { return _taskCount; }
    virtual void setTaskCount(int32_t count) { _taskCount = count; }

    // The first task in file order not finished, or not received; null if none.
    DailyTaskModel* getNextNotFinishedTask() const;
    DailyTaskModel* getNextNotReceivedTask() const;
    // Finished tasks whose reward is still to collect, in file order.
    stagekit::Vector<DailyTaskModel*> getNotReceiveTaskList() const;

    // After a run: finishes every task whose song count today's distinct songs reach.
    void finishTask();
    // Marks every finished task received; granting the reward is the caller's.
    void receiveTaskReward();
    // Stores today's state and posts "task".
    void saveTaskList();
    // The flags belong to one day; on another day every task is open again. Every operation
    // does this first, so a process running past midnight starts the new day afresh.
    void rollOverDay() const;

private:
    friend CSingleton<DailyTaskManager>;
    DailyTaskManager();
    void loadTasks();
    void loadState();

    int32_t _taskCount = 0;
    mutable DayStamp _stateDay; // the day the flags belong to
    stagekit::Vector<DailyTaskModel*> _tasks;
};
