/*
 * Makes plain labels whose text and font are looked up once, at creation, from a string key and
 * the current language.
 */
#include "language/LocalLabel.h"

#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "stagekit/nodes/Label.h"

namespace {

stagekit::Label* localLabel(const std::string& key, const std::string& font, float fontSize) {
    // A key missing from the table is shown as the key itself, so a missing text is visible on
    // screen.
    stagekit::Label* label = stagekit::Label::createWithTTF(getLocalString(key), font, fontSize);
    if (label)
        label->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    return label;
}

} // namespace

stagekit::Label* createLocalLabel(const std::string& key, float fontSize) {
    return localLabel(key, MultiLanguageManager::getInstance()->getLanguageFont(), fontSize);
}

stagekit::Label* createLocalTitleLabel(const std::string& key, float fontSize) {
    return localLabel(key, MultiLanguageManager::getInstance()->getLanguageTitleFont(), fontSize);
}
