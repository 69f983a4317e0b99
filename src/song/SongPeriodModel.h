#pragma once

#include "song/SongNoteModel.h"

#include "stagekit/base/Macros.h"
#include "stagekit/base/Vector.h"

#include <cstdint>

class SongChapterModel;

// One period of a chapter: the melody ("main", one tile per note) and the accompaniment
// ("second") with their cursors.
class SongPeriodModel : public stagekit::Ref {
public:
    static constexpr int32_t kMaxNotes = 200; // per track

    STAGEKIT_CREATE_FUNC(SongPeriodModel)
    // A record starts from its field defaults; nothing can fail.
    bool init() { return true; }

    // Appends a note to a track; a full track ignores it and answers false.
    bool addMainNote(SongNoteModel* note);
    bool addSecondNote(SongNoteModel* note);
    // Null outside the notes stored.
    SongNoteModel* getMainNote(int32_t index) const;
    SongNoteModel* getSecondNote(int32_t index) const;

    int32_t getCurMainIndex() const { return _curMainIndex; }
    void setCurMainIndex(int32_t value) { _curMainIndex = value; }
    int32_t getCurSecondIndex() const { return _curSecondIndex; }
    void setCurSecondIndex(int32_t value) { _curSecondIndex = value; }
    int32_t getMainLength() const { return _mainLength; }
    // Kept within the notes stored.
    void setMainLength(int32_t value);
    int32_t getSecondLength() const { return _secondLength; }
    void setSecondLength(int32_t value);
    SongChapterModel* getChapterModel() const { return _chapterModel; }
    void setChapterModel(SongChapterModel* value) { _chapterModel = value; }
    int32_t getMainBeatsIndex() const { return _mainBeatsIndex; }
    void setMainBeatsIndex(int32_t value) { _mainBeatsIndex = value; }
    int32_t getSecondBeatsIndex() const { return _secondBeatsIndex; }
    void setSecondBeatsIndex(int32_t value) { _secondBeatsIndex = value; }

private:
    SongPeriodModel() = default;

    int32_t _curMainIndex = 0;
    int32_t _curSecondIndex = 0;
    int32_t _mainLength = 0;
    int32_t _secondLength = 0;
    stagekit::Vector<SongNoteModel*> _mainNotes;
    stagekit::Vector<SongNoteModel*> _secondNotes;
    SongChapterModel* _chapterModel = nullptr; // owner, not retained
    int32_t _mainBeatsIndex = 0;
    int32_t _secondBeatsIndex = 0;
};
