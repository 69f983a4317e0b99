#pragma once

#include "guilib/Classes/gui/DialogLayer.h"

// Asks a player who rated low what went wrong: three answers, the last of which opens the
// feedback mail. Each answer is recorded and closes the dialog.
class FeedbackDialog : public DialogLayer {
public:
    static constexpr int kAnswerCount = 3;
    // The answer that opens the mail.
    static constexpr int kMailAnswer = 2;

    STAGEKIT_CREATE_FUNC(FeedbackDialog)

    void initView() override;

    // The sender is an answer button; its tag is the answer, 0 to 2.
    void onChecked(stagekit::Ref* sender);

    // Answer t; null before initView or for t outside 0..2.
    MySprite* getAnswer(int t) const;

protected:
    FeedbackDialog() = default;

private:
    MySprite* _answers[kAnswerCount] = {}; // children of the container
};
