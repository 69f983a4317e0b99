#pragma once

#include "language/CSingleton.h"
#include "stagekit/base/Ref.h"

#include <cstdint>

// The keyboard settings of the tile game: the key code of each of the four columns (stored as
// "key_code") and the keyboard tips sprite sheet. Keyboard play is switched off.
class SongKeyboardManager : public stagekit::Ref, public CSingletonAccess<SongKeyboardManager> {
public:
    static constexpr int kColumnCount = 4;

    // getInstance() creates it on first use, then `init`.
    void init();
    bool isKeyboardModeSupport() const { return false; }
    // The column 0..3 whose key code is `keyCode`, or -1.
    int getBlockColIndex(int32_t keyCode) const;
    // 0 outside the columns.
    int32_t getKeyCode(int column) const;

private:
    friend CSingleton<SongKeyboardManager>;
    SongKeyboardManager() { init(); }

    int32_t _keyCodes[kColumnCount] = {0, 0, 0, 0};
};
