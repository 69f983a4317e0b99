#pragma once

#include "guilib/Classes/gui/DialogLayer.h"

#include <cstdint>

namespace stagekit {
class Label;
}

// One of the player's own songs: which voice of its MIDI file is the melody and at which
// difficulty it plays, each button converting the song again with the next choice, and its
// removal, which asks for a second tap first.
class MySongDialog : public DialogLayer {
public:
    static MySongDialog* create(int32_t songId);

    void initView() override;

    void onVoiceClicked();
    void onDifficultyClicked();
    // The first tap asks again on the button; the second removes the song and closes.
    void onRemoveClicked();

    int32_t getSongId() const { return _songId; }
    MySprite* getVoiceButton() const { return _voiceButton; }
    MySprite* getDifficultyButton() const { return _difficultyButton; }
    MySprite* getRemoveButton() const { return _removeButton; }
    stagekit::Label* getStateLabel() const { return _stateLabel; }
    stagekit::Label* getRemoveLabel() const { return _removeLabel; }

protected:
    MySongDialog() = default;

private:
    void showState();

    int32_t _songId = 0;
    bool _removeAsked = false;
    MySprite* _voiceButton = nullptr; // children of the container
    MySprite* _difficultyButton = nullptr;
    MySprite* _removeButton = nullptr;
    stagekit::Label* _stateLabel = nullptr;
    stagekit::Label* _removeLabel = nullptr;
};
