#pragma once

#include "guilib/Classes/gui/DialogLayer.h"

// Asks whether to leave the game: yes ends the application, no (or a tap outside, or the
// back key) closes the dialog.
class GuitGameDialog : public DialogLayer {
public:
    STAGEKIT_CREATE_FUNC(GuitGameDialog)

    void initView() override;

    // The yes button: ends the application through the director.
    void onConfirmCallback(stagekit::Ref* sender);

    // Built by initView.
    MySprite* getYesBtn() const { return _yesBtn; }
    MySprite* getNoBtn() const { return _noBtn; }

protected:
    GuitGameDialog() = default;

private:
    MySprite* _yesBtn = nullptr; // children of the container
    MySprite* _noBtn = nullptr;
};
