/*
 * Creates sprites by name, gives panels their pop-in and keeps label text within a limit. A label
 * that is too wide first gets a smaller font; if that is not enough, its text is cut from the end
 * and closed with an ellipsis. Both stages measure the label again after each change rather than
 * computing the result in advance.
 */
#include "guilib/Classes/gui/LumHelpers.h"

#include <algorithm>
#include <string>

#include "stagekit/actions/ActionInterval.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"

stagekit::Sprite* lum_CreateSprite(const std::string& name) {
    stagekit::Sprite* sprite = nullptr;
    if (stagekit::SpriteFrame* frame =
            stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        sprite = stagekit::Sprite::createWithSpriteFrame(frame);
    else if (!name.empty())
        sprite = stagekit::Sprite::create(name);
    else
        sprite = stagekit::Sprite::create();
    if (!sprite)
        return stagekit::Sprite::create();
    sprite->setName(name);
    return sprite;
}

void lum_RunPopIn(stagekit::Node* node) {
    node->runAction(stagekit::Sequence::create(stagekit::ScaleTo::create(0.15f, 1.05f),
                                               stagekit::ScaleTo::create(0.1f, 1.0f)));
}

void lum_FitLabelWidth(stagekit::Label* label, float maxWidth) {
    if (!label || label->isCharMap() || maxWidth <= 0.0f)
        return;
    // A label that starts below the floor uses its own size as the limit, so it is never enlarged:
    // at size 16 the limit is 16.
    const float floor = std::min(kLabelSizeFloor, label->getSystemFontSize());
    // Text widths follow the font size nearly in proportion; hinting can leave a point over,
    // so a few rounds close in on it.
    for (int round = 0; round < 4; ++round) {
        const float width = label->getContentSize().width;
        const float size = label->getSystemFontSize();
        if (width <= maxWidth || size <= floor)
            break;
        // At size 36 and width 300 with 240 allowed, the first round gives 28.8. If that still
        // measures 242, the next takes 28.8 * 240 / 242 - 1, about 27.6.
        label->setSystemFontSize(std::max(floor, size * maxWidth / width - (round ? 1.0f : 0.0f)));
    }
    lum_EllipsizeLabel(label, maxWidth);
}

void lum_EllipsizeLabel(stagekit::Label* label, float maxWidth, float maxHeight) {
    if (!label || label->isCharMap())
        return;
    auto fits = [&] {
        const stagekit::Size size = label->getContentSize();
        return maxHeight > 0.0f ? size.height <= maxHeight : size.width <= maxWidth;
    };
    if (fits())
        return;
    std::string text = label->getString();
    const std::string ellipsis = "\u2026";
    while (!text.empty()) {
        // One UTF-8 character off the end, and any spaces before it.
        std::size_t cut = text.size() - 1;
        // Bytes of the form 10xxxxxx continue a character: for é (C3 A9) this steps back from A9
        // to C3, and both are erased.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.erase(cut);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        // The ellipsis is added only to the label, not to text, so repeated cuts do not pile up.
        // Once text is empty the label shows the ellipsis alone, even if that is too wide.
        label->setString(text + ellipsis);
        if (fits())
            return;
    }
}
