#pragma once

#include "stagekit/nodes/Sprite.h"

namespace stagekit {
class Label;
}
class MySprite;

// The last row of the home tab, under "My songs": "Add a song", a line on what a song can be
// made of, and a button that opens the host's file chooser (or says to drop a MIDI file on
// the window where there is none).
class AddSongItem : public stagekit::Sprite {
public:
    static AddSongItem* create(const stagekit::Size& size);

    MySprite* getChooseButton() const { return _chooseButton; }
    stagekit::Label* getTitleLabel() const { return _titleLabel; }

protected:
    AddSongItem() = default;
    bool initWithSize(const stagekit::Size& size);

private:
    MySprite* _chooseButton = nullptr;
    stagekit::Label* _titleLabel = nullptr;
};
