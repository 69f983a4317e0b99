#pragma once

#include "stagekit/nodes/Sprite.h"

class SongNoteModel;

// The flash that runs on a long tile each time the hold passes one of its accompaniment notes:
// an inner light that shrinks away and an outer ring that grows and fades.
class BlockSpot : public stagekit::Sprite {
public:
    STAGEKIT_CREATE_FUNC(BlockSpot)
    bool init() override;
    // Splices the theme's frame names ahead of the first spot, which comes mid-run.
    static void prepareForRun();

    virtual SongNoteModel* getNote() const { return _note; }
    virtual void setNote(SongNoteModel* note) { _note = note; }

    // Shows the spot and plays one flash.
    void startSpot();
    // Reloads both frames from the current theme.
    void changeTheme();

    stagekit::Sprite* getInnerSprite() const { return _inner; }
    stagekit::Sprite* getOuterSprite() const { return _outer; }

protected:
    BlockSpot() = default;

private:
    SongNoteModel* _note = nullptr; // not owned
    stagekit::Sprite* _inner = nullptr;
    stagekit::Sprite* _outer = nullptr;
};
