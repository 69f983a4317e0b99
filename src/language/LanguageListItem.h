#pragma once

#include "language/LanguageType.h"

#include "stagekit/nodes/Sprite.h"

#include <string>

namespace stagekit {
class Label;
class Touch;
} // namespace stagekit

// One row of the language list: the language's own name, in its own font, and a tick on the
// row of the current language. A tap on it (not a drag that scrolls the list) chooses that
// language for the whole interface at once. Every row moves its tick on a language change.
class LanguageListItem : public stagekit::Sprite {
public:
    static constexpr const char* kBackground = "img/bg_language_item.png";
    static constexpr const char* kTickFrame = "setting/select.png";
    static constexpr float kFontSize = 40.0f;
    // A touch that moves further up or down than this is scrolling the list.
    static constexpr float kTapSlop = 5.0f;

    // Null when the row picture cannot be used.
    static LanguageListItem* create(LanguageType type, const std::string& displayName);
    ~LanguageListItem() override;

    virtual LanguageType getLanguageType() const { return _languageType; }
    virtual void setLanguageType(LanguageType type) { _languageType = type; }
    virtual const std::string& getLanguageDisplayName() const { return _languageDisplayName; }
    virtual void setLanguageDisplayName(const std::string& name) { _languageDisplayName = name; }

    // Shows another language in the row (a recycled list cell); the label keeps its font.
    void updateView(LanguageType type, const std::string& displayName);

    stagekit::Label* getLabel() const { return _label; }
    // Null when the tick picture is missing.
    stagekit::Sprite* getTick() const { return _tick; }

protected:
    LanguageListItem();
    bool initWithLanguage(LanguageType type, const std::string& displayName);

private:
    void updateTick();
    bool isInside(const stagekit::Vec2& point) const;
    bool onTouchBegan(stagekit::Touch* touch);
    void onTouchMoved(stagekit::Touch* touch);
    void onTouchEnded(stagekit::Touch* touch);

    LanguageType _languageType = LANGUAGE_ENGLISH;
    std::string _languageDisplayName;
    stagekit::Label* _label = nullptr;
    stagekit::Sprite* _tick = nullptr;
    bool _cancelled = false;
    stagekit::Vec2 _touchDownPoint;
};
