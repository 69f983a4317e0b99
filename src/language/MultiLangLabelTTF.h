#pragma once

#include "stagekit/nodes/Label.h"

#include <string>

// A text label bound to a string-table key: it shows the key's text in the current language's
// font and follows every language change for its whole life, on stage or not. Colour, size,
// dimensions and alignment stay as they were set.
class MultiLangLabelTTF : public stagekit::Label {
public:
    // Left and top aligned, no fixed dimensions, in the text colour `colour`.
    static MultiLangLabelTTF* create(const std::string& key, float fontSize,
                                     const stagekit::Color3B& colour);
    static MultiLangLabelTTF* create(const std::string& key, float fontSize,
                                     const stagekit::Size& dimensions,
                                     stagekit::TextHAlignment hAlignment,
                                     stagekit::TextVAlignment vAlignment);
    ~MultiLangLabelTTF() override;

    virtual const std::string& getLocalStringKey() const { return _localStringKey; }
    virtual void setLocalStringKey(const std::string& key) { _localStringKey = key; }

    // Shows another key's text at once.
    void updateView(const std::string& key);

protected:
    MultiLangLabelTTF();

private:
    bool initWithKey(const std::string& key, float fontSize, const stagekit::Size& dimensions,
                     stagekit::TextHAlignment hAlignment, stagekit::TextVAlignment vAlignment);
    // The current language's font and the key's text in it.
    void relocalise();

    std::string _localStringKey;
};
