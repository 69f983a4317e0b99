/*
 * Builds a row with a title and a hint on the left and a file-choosing button on the right. The
 * button is made first because its left edge decides how wide the texts may be. Positions are
 * worked out once from the size given to create, so a later resize moves nothing.
 */
#include "home/AddSongItem.h"

#include "game/ItemBackground.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/MySongs.h"
#include "language/CStrinCfg.h"
#include "language/LocalLabel.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/nodes/Label.h"

#include <new>

namespace {

const stagekit::Vec2 kMiddleLeft(0.0f, 0.5f);
const stagekit::Vec2 kTopLeft(0.0f, 1.0f);
// As a topic's name and description.
const stagekit::Color3B kTitleColour(250, 102, 154);
const stagekit::Color3B kHintColour(255, 107, 233);
constexpr float kTextX = 24.0f;
constexpr float kEdgeMargin = 20.0f;
constexpr float kTitleFontSize = 32.0f;
constexpr float kHintFontSize = 24.0f;
constexpr float kButtonFontSize = 30.0f;
constexpr float kTextGap = 16.0f; // between the texts and the button

} // namespace

AddSongItem* AddSongItem::create(const stagekit::Size& size) {
    auto* item = new (std::nothrow) AddSongItem();
    return stagekit::autoreleaseIfInitialised(
        item, [&size](AddSongItem* object) { return object->initWithSize(size); });
}

bool AddSongItem::initWithSize(const stagekit::Size& size) {
    if (!stagekit::Sprite::init())
        return false;
    setContentSize(size);
    create_9scale_item_bg(this);
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();

    // Without a button the texts take the row less a margin on both sides: 652 of a row 700 wide.
    float textWidth = size.width - 2 * kTextX;
    // The callback captures nothing, so it does not depend on the row still existing.
    _chooseButton = MySprite::createWithSpriteFrameName(
        "btn_bg.png",
        [](stagekit::Ref*) {
            SongManager::getInstance()->playClickEffect();
            MySongs::chooseFile();
        },
        CLICK_EFFECT_SHRINK);
    if (_chooseButton) {
        const stagekit::Size& button = _chooseButton->getContentSize();
        _chooseButton->setPosition(size.width - kEdgeMargin - button.width / 2, size.height / 2);
        addChild(_chooseButton);
        stagekit::Label* label = createLocalLabel("my_songs_choose", kButtonFontSize);
        label->setPosition(button.width / 2, button.height / 2);
        // Leaves 8 free on each side of the text.
        lum_FitLabelWidth(label, button.width - 16);
        _chooseButton->addChild(label);
        // In a row 700 wide with a button 160 wide, the button's centre is at 600 and its left
        // edge at 520, so the texts get 520 - 16 - 24 = 480.
        textWidth = _chooseButton->getPositionX() - button.width / 2 - kTextGap - kTextX;
    }

    _titleLabel = stagekit::Label::createWithTTF(getLocalString("my_songs_add"),
                                                 languages->getLanguageTitleFont(), kTitleFontSize);
    _titleLabel->setAnchorPoint(kMiddleLeft);
    _titleLabel->setTextColor(stagekit::Color4B(kTitleColour, 255));
    _titleLabel->setPosition(kTextX, size.height - 40);
    lum_FitLabelWidth(_titleLabel, textWidth);
    addChild(_titleLabel);

    stagekit::Label* hint = stagekit::Label::createWithTTF(
        getLocalString("my_songs_add_desc"), languages->getLanguageFont(), kHintFontSize);
    hint->setAnchorPoint(kTopLeft);
    hint->setTextColor(stagekit::Color4B(kHintColour, 255));
    hint->setPosition(kTextX, size.height - 70);
    // The box hangs from 70 below the top and is 84 shorter than the row, so it ends 14 above the
    // bottom edge. The row has to be taller than 84 for the box to have a height.
    hint->setDimensions(textWidth, size.height - 84);
    addChild(hint);
    return true;
}
