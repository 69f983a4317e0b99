/*
 * Sounds one tile of a song and shows its burst. play works out the pace, sounds the main note
 * together with the first accompaniment note, and leaves the rest to a timer that calls
 * onPlaySecondNote whenever the previous note's time is used up. A separate delay raises the
 * finished flag, by which the listening scene knows to remove the ball.
 */
#include "listen/SongListenBall.h"

#include "data/GameData.h"
#include "song/SongManager.h"
#include "song/SongNoteModel.h"

#include "stagekit/actions/ActionInterval.h"

#include <new>

namespace {

const char* const kBallFrame = "listen/ball.png";
const char* const kLongNoteKey = "long_note";
const char* const kFinishKey = "finish";

} // namespace

SongListenBall* SongListenBall::create(SongNoteModel* mainNote,
                                       const std::vector<SongNoteModel*>& secondNotes) {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) SongListenBall(),
        [&](SongListenBall* ball) { return ball->initWithNotes(mainNote, secondNotes); });
}

SongListenBall::~SongListenBall() {
    stagekit::safeRelease(_mainNote);
    for (SongNoteModel* note : _secondNotes)
        note->release();
}

bool SongListenBall::initWithNotes(SongNoteModel* mainNote,
                                   const std::vector<SongNoteModel*>& secondNotes) {
    if (!mainNote || !stagekit::Sprite::init())
        return false;
    setMainNote(mainNote);
    setSecondNotes(secondNotes);
    _image = stagekit::Sprite::createWithSpriteFrameName(kBallFrame);
    if (_image) {
        const stagekit::Size& size = _image->getContentSize();
        setContentSize(size);
        _image->setPosition(size.width / 2, size.height / 2);
        addChild(_image);
    }
    return true;
}

void SongListenBall::setMainNote(SongNoteModel* note) {
    stagekit::assignRetained(_mainNote, note);
}

// The new notes are retained before the old ones are released, since a note in both lists might
// otherwise be destroyed in between. Null notes are skipped, so the other methods can use each
// stored note unchecked.
void SongListenBall::setSecondNotes(const std::vector<SongNoteModel*>& notes) {
    for (SongNoteModel* note : notes)
        if (note)
            note->retain();
    for (SongNoteModel* note : _secondNotes)
        note->release();
    _secondNotes.clear();
    for (SongNoteModel* note : notes)
        if (note)
            _secondNotes.push_back(note);
}

void SongListenBall::play() {
    _isPlayed = true;
    // The tile's passing time is shared among the main note's beats: height 480 at speed 960 with
    // 4 beats gives 0.125 s a beat. setHeight must therefore come before play.
    const float speed = GameData::getInstance()->getBlockMoveSpeed();
    const int32_t beats = _mainNote ? _mainNote->getNoteBeats() : 0;
    // A stopped board or a note without beats would divide by zero; its accompaniment then
    // follows one note a frame.
    _secondsPerBeat =
        speed > 0.0f && beats > 0 ? _height / speed / static_cast<float>(beats) : 0.0f;
    SongManager::getInstance()->playNote(_mainNote);
    if (!_secondNotes.empty()) {
        onPlaySecondNote();
        if (_secondNotes.size() >= 2)
            schedule([this](float dt) { onLongNoteUpdate(dt); }, kLongNoteKey);
    }
    if (_image)
        _image->runAction(stagekit::Spawn::create(
            stagekit::FadeOut::create(kBurstDuration),
            stagekit::ScaleTo::create(kBurstDuration, kBurstScale), nullptr));
    scheduleOnce([this](float dt) { onDelayFinished(dt); }, kFinishDelay, kFinishKey);
}

bool SongListenBall::onPlaySecondNote() {
    if (_secondIndex >= static_cast<int32_t>(_secondNotes.size()))
        return false;
    SongNoteModel* note = _secondNotes[static_cast<size_t>(_secondIndex)];
    SongManager::getInstance()->playNote(note);
    const float beats = static_cast<float>(note->getNoteBeats());
    _beatsPlayed += beats;
    // Added rather than assigned, so a late frame does not slow the tune: 0.01 s overdue and a
    // 0.25 s note leave 0.24 s.
    _timeLeft += beats * _secondsPerBeat;
    ++_secondIndex;
    return true;
}

void SongListenBall::onLongNoteUpdate(float dt) {
    _timeLeft -= dt;
    if (_timeLeft <= 0.0f && !onPlaySecondNote())
        unschedule(kLongNoteKey);
}

void SongListenBall::onDelayFinished(float) {
    _isFinished = true;
}
