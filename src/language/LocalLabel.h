#pragma once

#include <string>

namespace stagekit {
class Label;
}

// A label of the text of `key` in the current language's font, anchored in its middle. It keeps
// that text on a language change (a MultiLangLabelTTF follows one). Null when no label can be
// made.
stagekit::Label* createLocalLabel(const std::string& key, float fontSize);
// The same in the current language's title font.
stagekit::Label* createLocalTitleLabel(const std::string& key, float fontSize);
