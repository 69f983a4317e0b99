#pragma once

#include "song/SongPeriodModel.h"

#include "stagekit/base/Macros.h"
#include "stagekit/base/Vector.h"

#include <cstdint>

class SongModel;

// One chapter of a chart: its tempo and its periods in play order, with a cursor.
class SongChapterModel : public stagekit::Ref {
public:
    static constexpr int32_t kMaxPeriods = 100;

    STAGEKIT_CREATE_FUNC(SongChapterModel)
    // A record starts from its field defaults; nothing can fail.
    bool init() { return true; }

    // Appends a period; a full chapter ignores it and answers false.
    bool addPeriod(SongPeriodModel* period);
    // Null outside the periods stored.
    SongPeriodModel* getPeriod(int32_t index) const;

    int32_t getID() const { return _id; }
    void setID(int32_t value) { _id = value; }
    int32_t getBPM() const { return _bpm; }
    void setBPM(int32_t value) { _bpm = value; }
    // Beat units of two tiles.
    float getBaseBeats() const { return _baseBeats; }
    void setBaseBeats(float value) { _baseBeats = value; }
    int32_t getPeriodLength() const { return _periodLength; }
    // Kept within the periods stored.
    void setPeriodLength(int32_t value);
    int32_t getCurPeriodIndex() const { return _curPeriodIndex; }
    void setCurPeriodIndex(int32_t value) { _curPeriodIndex = value; }
    SongModel* getSong() const { return _song; }
    void setSong(SongModel* value) { _song = value; }

private:
    SongChapterModel() = default;

    int32_t _id = 0;
    int32_t _bpm = 0;
    float _baseBeats = 0.0f;
    int32_t _periodLength = 0;
    int32_t _curPeriodIndex = 0;
    stagekit::Vector<SongPeriodModel*> _periods;
    SongModel* _song = nullptr; // owner, not retained
};
