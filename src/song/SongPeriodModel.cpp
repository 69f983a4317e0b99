/*
 * Stores a period's two note tracks under the same rules. The public methods pass their own track
 * and length to shared helpers, so the main and second tracks behave alike and stay independent.
 */
#include "song/SongPeriodModel.h"

#include <algorithm>

namespace {

// `length` must be the counter that belongs to `track`. It is set to the full stored count, which
// undoes an earlier shortening; note 201 is refused and changes nothing.
bool addNote(stagekit::Vector<SongNoteModel*>& track, int32_t& length, SongNoteModel* note) {
    if (!note || static_cast<int32_t>(track.size()) >= SongPeriodModel::kMaxNotes)
        return false;
    track.pushBack(note);
    length = static_cast<int32_t>(track.size());
    return true;
}

SongNoteModel* noteAt(const stagekit::Vector<SongNoteModel*>& track, int32_t index) {
    // Checks against the stored notes: with 10 notes and a length of 4, index 7 still returns a
    // note.
    if (index < 0 || index >= static_cast<int32_t>(track.size()))
        return nullptr;
    return track[static_cast<size_t>(index)];
}

} // namespace

bool SongPeriodModel::addMainNote(SongNoteModel* note) {
    return addNote(_mainNotes, _mainLength, note);
}

bool SongPeriodModel::addSecondNote(SongNoteModel* note) {
    return addNote(_secondNotes, _secondLength, note);
}

SongNoteModel* SongPeriodModel::getMainNote(int32_t index) const {
    return noteAt(_mainNotes, index);
}

SongNoteModel* SongPeriodModel::getSecondNote(int32_t index) const {
    return noteAt(_secondNotes, index);
}

void SongPeriodModel::setMainLength(int32_t value) {
    // Shortening only lowers the counter; the notes stay stored, so the length can be raised again
    // later.
    _mainLength = std::clamp(value, 0, static_cast<int32_t>(_mainNotes.size()));
}

void SongPeriodModel::setSecondLength(int32_t value) {
    _secondLength = std::clamp(value, 0, static_cast<int32_t>(_secondNotes.size()));
}
