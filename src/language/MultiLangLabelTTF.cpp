/*
 * Keeps a label's text and font in step with the interface language. The label remembers its
 * string key, not just the text, and listens for the language notification from construction to
 * destruction. Each notification runs relocalise(), which looks the font and the text up again
 * from that key.
 */
#include "language/MultiLangLabelTTF.h"

#include "app/Names.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "stagekit/events/NotificationCenter.h"

#include <new>

MultiLangLabelTTF::MultiLangLabelTTF() {
    stagekit::NotificationCenter::getInstance()->addObserver(
        this, [this](stagekit::Ref*) { relocalise(); }, names::kLanguageNotification);
}

MultiLangLabelTTF::~MultiLangLabelTTF() {
    // Pairs with the constructor, so it also covers a label whose initialisation failed; a
    // leftover observer would call relocalise() on a destroyed label.
    stagekit::NotificationCenter::getInstance()->removeObserver(this, names::kLanguageNotification);
}

MultiLangLabelTTF* MultiLangLabelTTF::create(const std::string& key, float fontSize,
                                             const stagekit::Color3B& colour) {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) MultiLangLabelTTF(), [&](MultiLangLabelTTF* label) {
            if (!label->initWithKey(key, fontSize, stagekit::Size::kZero,
                                    stagekit::TextHAlignment::LEFT, stagekit::TextVAlignment::TOP))
                return false;
            // Set once here and not touched by relocalise(), so the colour outlasts language
            // changes.
            label->setTextColor(stagekit::Color4B(colour, 255));
            return true;
        });
}

MultiLangLabelTTF* MultiLangLabelTTF::create(const std::string& key, float fontSize,
                                             const stagekit::Size& dimensions,
                                             stagekit::TextHAlignment hAlignment,
                                             stagekit::TextVAlignment vAlignment) {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) MultiLangLabelTTF(), [&](MultiLangLabelTTF* label) {
            return label->initWithKey(key, fontSize, dimensions, hAlignment, vAlignment);
        });
}

bool MultiLangLabelTTF::initWithKey(const std::string& key, float fontSize,
                                    const stagekit::Size& dimensions,
                                    stagekit::TextHAlignment hAlignment,
                                    stagekit::TextVAlignment vAlignment) {
    // The key must be kept, as the text alone could not be looked up again in another language.
    _localStringKey = key;
    return initWithFont(getLocalString(key), MultiLanguageManager::getInstance()->getLanguageFont(),
                        fontSize, dimensions, hAlignment, vAlignment);
}

void MultiLangLabelTTF::updateView(const std::string& key) {
    _localStringKey = key;
    // Redraws at once, unlike setLocalStringKey(), whose new key shows only at the next
    // relocalise().
    relocalise();
}

void MultiLangLabelTTF::relocalise() {
    // The font changes along with the text, because the new language may use a different one.
    setSystemFontName(MultiLanguageManager::getInstance()->getLanguageFont());
    setString(getLocalString(_localStringKey));
}
