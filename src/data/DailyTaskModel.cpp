/*
 * Keeps a counted reference to the task's localized name: setLanguageName takes it, the destructor
 * drops it, getName reads through it.
 */
#include "data/DailyTaskModel.h"

#include "language/MultiLanguageName.h"

DailyTaskModel::~DailyTaskModel() {
    stagekit::safeRelease(_languageName);
}

void DailyTaskModel::setLanguageName(MultiLanguageName* v) {
    stagekit::assignRetained(_languageName, v);
}

std::string DailyTaskModel::getName() const {
    return _languageName ? _languageName->getName() : std::string();
}
