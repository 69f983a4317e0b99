/*
 * Keeps a chapter's periods in play order, with a playable length that may be set shorter than
 * what is stored.
 */
#include "song/SongChapterModel.h"

#include <algorithm>

bool SongChapterModel::addPeriod(SongPeriodModel* period) {
    if (!period || static_cast<int32_t>(_periods.size()) >= kMaxPeriods)
        return false;
    _periods.pushBack(period);
    // Each append makes the whole list playable again, undoing a shorter `setPeriodLength`.
    _periodLength = static_cast<int32_t>(_periods.size());
    return true;
}

SongPeriodModel* SongChapterModel::getPeriod(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(_periods.size()))
        return nullptr;
    return _periods[static_cast<size_t>(index)];
}

void SongChapterModel::setPeriodLength(int32_t value) {
    _periodLength = std::clamp(value, 0, static_cast<int32_t>(_periods.size()));
}
