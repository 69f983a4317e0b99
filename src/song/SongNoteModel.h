#pragma once

#include "stagekit/base/BlockPool.h"
#include "stagekit/base/Macros.h"
#include "stagekit/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

class SongPeriodModel;

// One note of a chart track: a single pitch, a chord or a rest, with its duration.
//
// Note text: pitch names joined by "&" inside "(" ")" (or a single bare name), then the
// duration letters in "[" "]": c1[K], (c1&e1&g1)[L], mute[L] or O[L] for a rest.
// Letters G H I J K L M N O count 256 128 64 32 16 8 4 2 1 beat units.
class SongNoteModel : public stagekit::Ref {
public:
    // An empty note.
    STAGEKIT_CREATE_FUNC(SongNoteModel)
    // A record starts from its field defaults; nothing can fail.
    bool init() { return true; }
    // The note of one piece of a track string.
    static SongNoteModel* create(const std::string& text);
    // A copy of every field and pitch name of `other`.
    static SongNoteModel* create(const SongNoteModel& other);

    SongNoteModel() = default;

    // Parses `text` into this note (fields not set by the text keep their values).
    void parse(const std::string& text);
    void copyFrom(const SongNoteModel& other);
    // The note's text in canonical form: c1[K], (c1&e1&g1)[L], [KL].
    std::string toJson() const;

    // Beat units of a duration text: the sum of its letters; other characters count 0.
    static int32_t durationValue(const std::string& letters);
    // The letters of a beat count, largest first, each at most once up to 511.
    static std::string durationLetters(int32_t beats);

    float getPlayTime() const { return _playTime; }
    void setPlayTime(float value) { _playTime = value; }
    float getLength() const { return _length; }
    void setLength(float value) { _length = value; }
    int32_t getNoteBeats() const { return _noteBeats; }
    void setNoteBeats(int32_t value) { _noteBeats = value; }
    SongPeriodModel* getPeriodModel() const { return _periodModel; }
    void setPeriodModel(SongPeriodModel* value) { _periodModel = value; }
    const std::string& getNoteStr() const { return _noteStr; }
    void setNoteStr(const std::string& value) { _noteStr = value; }
    int32_t getTileIndex() const { return _tileIndex; }
    void setTileIndex(int32_t value) { _tileIndex = value; }
    float getTileLength() const { return _tileLength; }
    void setTileLength(float value) { _tileLength = value; }
    bool getIsEmpty() const { return _isEmpty; }
    void setIsEmpty(bool value) { _isEmpty = value; }
    // The pitch names to sound, in text order. Their list takes its memory from the engine's free
    // lists: the board copies a paired note into a new record all through a run.
    using NameList = std::vector<std::string, stagekit::PoolAllocator<std::string>>;
    const NameList& getNoteNames() const { return _noteNames; }
    void setNoteNames(const std::vector<std::string>& names) {
        _noteNames.assign(names.begin(), names.end());
    }

private:
    float _playTime = 0.0f;
    float _length = 0.0f;
    int32_t _noteBeats = 0;
    SongPeriodModel* _periodModel = nullptr; // owner, not retained
    std::string _noteStr;
    int32_t _tileIndex = 0;
    float _tileLength = 0.0f;
    bool _isEmpty = false;
    NameList _noteNames;
};
