/*
 * Builds the shared pieces of a dialog and places them by the size of their parent. The container
 * comes first, because addDialogCloser looks it up in the dialog and the other pieces are laid out
 * inside it. Positions are computed once, so a parent needs its final size beforehand.
 */
#include "home/DialogParts.h"

#include "guilib/Classes/gui/DialogLayer.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"

namespace {
const char* const kCloseImage = "img/close_white.png";
constexpr float kContainerRise = 20.0f;
} // namespace

stagekit::Sprite* addDialogContainer(DialogLayer* dialog, const std::string& image) {
    const stagekit::Size window = stagekit::Director::getInstance()->getWinSize();
    stagekit::Sprite* container = lum_CreateSprite(image);
    container->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    // In a window 1280 high the centre lands at 640 + 20 = 660.
    container->setPosition(window.width * 0.5f, window.height * 0.5f + kContainerRise);
    dialog->addChild(container);
    dialog->setContainer(container);
    return container;
}

MySprite* addDialogCloser(DialogLayer* dialog, const stagekit::Vec2& position) {
    // The callback keeps a plain pointer to the dialog, so the button must not be tapped after the
    // dialog is gone.
    MySprite* closer = MySprite::create(
        kCloseImage, [dialog](stagekit::Ref* sender) { dialog->onCloseClicked(sender); },
        CLICK_EFFECT_SHRINK);
    // With no container yet, the button is returned without a parent or position and is not set as
    // the dialog's closer.
    if (!closer || !dialog->getContainer())
        return closer;
    closer->setPosition(position);
    // Order 1 keeps the button above children added with the default order 0.
    dialog->getContainer()->addChild(closer, 1);
    dialog->setCloser(closer);
    return closer;
}

MySprite* createDialogButton(const std::string& frameName, const MySprite::Callback& callback,
                             EClickEffect effect) {
    MySprite* button = lum_CreateMySprite(frameName, callback);
    if (button)
        button->setClickEffect(effect);
    return button;
}

stagekit::Label* createDialogText(const std::string& text, const std::string& font, float size,
                                  const stagekit::Color3B& colour) {
    stagekit::Label* label = stagekit::Label::createWithTTF(text, font, size);
    label->setTextColor(stagekit::Color4B(colour, 255));
    label->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    return label;
}

stagekit::Label* addDialogTitle(stagekit::Node* container, const std::string& key) {
    const stagekit::Size size = container->getContentSize();
    stagekit::Label* title = createDialogText(
        getLocalString(key), MultiLanguageManager::getInstance()->getLanguageTitleFont(), 41);
    // In a container of 500 by 600 the title's centre is at (250, 540).
    title->setPosition(size.width * 0.5f, size.height - 60);
    container->addChild(title);
    return title;
}

void addCentred(stagekit::Node* parent, stagekit::Node* child) {
    const stagekit::Size size = parent->getContentSize();
    // Replaces whatever anchor the child had, since the position below is meant for its middle.
    child->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    child->setPosition(size.width * 0.5f, size.height * 0.5f);
    parent->addChild(child);
}
