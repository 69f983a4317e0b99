/*
 * Lays out a panel with a title, a closer and a column of answer buttons, and handles the tap on
 * an answer. Each button carries its index as its tag, and onChecked reads that tag back to choose
 * the event name and to decide whether the mail opens. The tag, the order of the text keys and
 * kMailAnswer therefore have to change together.
 */
#include "home/FeedbackDialog.h"

#include "app/CPlatformDelegate.h"
#include "app/CSocialShareDelegate.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/DialogParts.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"

#include <string>

namespace {
const char* const kPanel = "img/bg_rate.png";
const char* const kAnswerFrame = "rate/btn_feedback.png";
const char* const kAnswerKeys[FeedbackDialog::kAnswerCount] = {"rate_feedback_1", "rate_feedback_2",
                                                               "rate_feedback_3"};
constexpr float kAnswerStep = 78.0f;
} // namespace

void FeedbackDialog::initView() {
    stagekit::Sprite* container = addDialogContainer(this, kPanel);
    const stagekit::Size size = container->getContentSize();
    addDialogCloser(this, stagekit::Vec2(size.width - 40, size.height - 35));

    addDialogTitle(container, "rate_title");
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();

    stagekit::Vec2 position(size.width * 0.5f, size.height - 157);
    // The position steps down in the loop header, so a button that could not be made leaves its
    // gap and the others keep their places. On a panel 500 high the centres are at 343, 265 and
    // 187.
    for (int t = 0; t < kAnswerCount; ++t, position.y -= kAnswerStep) {
        MySprite* answer = createDialogButton(
            kAnswerFrame, [this](stagekit::Ref* sender) { onChecked(sender); },
            CLICK_EFFECT_SHRINK);
        if (!answer)
            continue;
        answer->setTag(t);
        answer->setPosition(position);
        addCentred(answer, createDialogText(getLocalString(kAnswerKeys[t]),
                                            languages->getLanguageFont(), 33));
        container->addChild(answer);
        _answers[t] = answer;
    }
}

MySprite* FeedbackDialog::getAnswer(int t) const {
    return t >= 0 && t < kAnswerCount ? _answers[t] : nullptr;
}

void FeedbackDialog::onChecked(stagekit::Ref* sender) {
    const int answer = static_cast<stagekit::Node*>(sender)->getTag();
    // A sender whose tag is no answer is dropped before any sound, event or closing.
    if (answer < 0 || answer >= kAnswerCount)
        return;
    SongManager::getInstance()->playClickEffect();
    // Event names count from 0 while the text keys count from 1: the answer showing
    // "rate_feedback_1" is recorded as "feedback_0".
    CPlatformDelegate::getInstance()->doEventByName("feedback_" + std::to_string(answer));
    if (answer == kMailAnswer)
        CSocialShareDelegate::getInstance()->doFeedback();
    // The answer whose callback runs is ours: both stay alive until the frame ends.
    retain();
    removeFromParentAndCleanup(true);
    autorelease();
}
