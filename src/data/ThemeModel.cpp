/*
 * Translates between theme types and their texts through one table that serves both directions.
 */
#include "data/ThemeModel.h"

#include <cstring>

namespace {

// Indexed by THEME_TYPE value, so the order must follow the enum: entry 7 is "pig" because
// THEME_PIG is 7.
const char* const kThemeTexts[THEME_COUNT] = {"black", "pink",  "yellow", "violet", "blue",
                                              "cyan",  "green", "pig",    "ice",    "rabbit"};

} // namespace

THEME_TYPE parseThemeType(const char* text) {
    if (!text)
        return THEME_BLACK;
    for (int i = 0; i < THEME_COUNT; ++i) {
        if (std::strcmp(text, kThemeTexts[i]) == 0)
            return static_cast<THEME_TYPE>(i);
    }
    return THEME_BLACK;
}

const char* themeTypeText(int type) {
    return type >= 0 && type < THEME_COUNT ? kThemeTexts[type] : nullptr;
}
