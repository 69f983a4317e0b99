#include "data/DailyTaskModel.h"

#include <new>

#include "language/MultiLanguageName.h"

DailyTaskModel* DailyTaskModel::create() {
    auto* task = new (std::nothrow) DailyTaskModel();
    if (task)
        task->autorelease();
    return task;
}

DailyTaskModel::~DailyTaskModel() {
    stagekit::safeRelease(_languageName);
}

void DailyTaskModel::setLanguageName(MultiLanguageName* v) {
    stagekit::assignRetained(_languageName, v);
}

std::string DailyTaskModel::getName() const {
    return _languageName ? _languageName->getName() : std::string();
}
