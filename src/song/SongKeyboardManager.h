#pragma once

#include "language/CSingleton.h"
#include "stagekit/base/Ref.h"

#include <cstdint>

namespace stagekit {
class Node;
struct Rect;
} // namespace stagekit

// The keyboard settings of the tile game: the key code of each of the four columns (stored as
// "key_code") and the keyboard tips sprite sheet. Keyboard play is off unless the desktop
// turns it on.
class SongKeyboardManager : public stagekit::Ref, public CSingletonAccess<SongKeyboardManager> {
public:
    static constexpr int kColumnCount = 4;

    // getInstance() creates it on first use, then `init`.
    void init();
    bool isKeyboardModeSupport() const { return _isKeyboardModeSupport; }
    // Off by default; the desktop's keyboard play turns it on.
    void setIsKeyboardModeSupport(bool support) { _isKeyboardModeSupport = support; }
    // The keyboard guide over the board: a node as wide as the window and one cell band high
    // (the board's published cell height), with the tip of each column's key pulsing in the
    // middle of its column. Autoreleased.
    stagekit::Node* getKeyboardGuideInfo() const;
    // Moves the caps of a guide made above, as one row, so that none covers `keepClear` (a box
    // in the guide's space) even at the top of its pulse: they stay where they are when clear
    // of it, else go below it when the band has room there, else above it, else into the
    // larger of the two rooms, shrunk to fit.
    static void placeKeyTipsClearOf(stagekit::Node* guide, const stagekit::Rect& keepClear);
    // The caps while a run goes on: still, faint and small, back where the guide first put them.
    static void dimKeyTips(stagekit::Node* guide);
    // The column 0..3 whose key code is `keyCode`, or -1.
    int getBlockColIndex(int32_t keyCode) const;
    // 0 outside the columns.
    int32_t getKeyCode(int column) const;

private:
    friend CSingleton<SongKeyboardManager>;
    SongKeyboardManager() { init(); }

    int32_t _keyCodes[kColumnCount] = {0, 0, 0, 0};
    bool _isKeyboardModeSupport = false;
};
