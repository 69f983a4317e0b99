#pragma once

#include "stagekit/nodes/Sprite.h"

#include <cstdint>
#include <vector>

class SongNoteModel;

// One tile of the listened song: a ball that falls to the line and, once played, sounds its
// main note and then its accompaniment at the pace of the tile's beats, bursts and fades, and
// reports itself finished 3 s later. It keeps its notes alive while it exists.
class SongListenBall : public stagekit::Sprite {
public:
    static constexpr float kFinishDelay = 3.0f;
    static constexpr float kBurstDuration = 0.2f;
    static constexpr float kBurstScale = 3.0f;

    // A ball for `mainNote` (must not be null) sounding `secondNotes` after it. Its content
    // size is the ball image's; a missing image gives an invisible ball that still sounds.
    static SongListenBall* create(SongNoteModel* mainNote,
                                  const std::vector<SongNoteModel*>& secondNotes);
    ~SongListenBall() override;

    virtual bool getIsPlayed() const { return _isPlayed; }
    virtual void setIsPlayed(bool played) { _isPlayed = played; }
    virtual bool getIsFinished() const { return _isFinished; }
    virtual void setIsFinished(bool finished) { _isFinished = finished; }
    virtual SongNoteModel* getMainNote() const { return _mainNote; }
    virtual void setMainNote(SongNoteModel* note);
    virtual const std::vector<SongNoteModel*>& getSecondNotes() const { return _secondNotes; }
    virtual void setSecondNotes(const std::vector<SongNoteModel*>& notes);
    // The height of the ball's slot, in pixels.
    virtual float getHeight() const { return _height; }
    virtual void setHeight(float height) { _height = height; }

    // Sounds the main note and the first accompaniment note, paces the others, bursts.
    void play();
    // Sounds the next accompaniment note; false when all of them have sounded.
    bool onPlaySecondNote();
    void onLongNoteUpdate(float dt);
    void onDelayFinished(float dt);

    stagekit::Sprite* getImage() const { return _image; }

protected:
    SongListenBall() = default;
    bool initWithNotes(SongNoteModel* mainNote, const std::vector<SongNoteModel*>& secondNotes);

private:
    bool _isPlayed = false;
    bool _isFinished = false;
    SongNoteModel* _mainNote = nullptr;       // retained
    std::vector<SongNoteModel*> _secondNotes; // each retained
    float _height = 0.0f;
    stagekit::Sprite* _image = nullptr;
    float _secondsPerBeat = 0.0f;
    float _timeLeft = 0.0f;
    float _beatsPlayed = 0.0f;
    int32_t _secondIndex = 0;
};
