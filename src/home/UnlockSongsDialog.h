#pragma once

#include "guilib/Classes/gui/DialogLayer.h"

#include <functional>
#include <vector>

namespace stagekit {
class Sprite;
}

class MySprite;
class SongListItem;
class SongRecordModel;

// Follows a level-up that unlocked songs: the songs slide in from below as song rows, then a
// return button. Tapping a row's button runs the song-select callback and closes the dialog;
// the owner starts the song (it was just unlocked, so no lock is checked). Only a row or the
// return button closes it. Shown like the level dialog (names::kLevelDialog).
class UnlockSongsDialog : public DialogLayer {
public:
    using SongSelectCallback = std::function<void(stagekit::Ref* sender, SongRecordModel* record)>;

    static constexpr float kRowPitch = 180.0f;
    static constexpr float kRowHeight = 160.0f;
    static constexpr float kSlideDuration = 0.2f;

    // The songs that reaching `level` unlocks.
    static UnlockSongsDialog* create(int level);

    void initView() override;

    virtual int getUnlockLevel() const { return _unlockLevel; }
    virtual void setUnlockLevel(int level) { _unlockLevel = level; }

    void setSongSelectCallback(const SongSelectCallback& callback) {
        _songSelectCallback = callback;
    }

    stagekit::Sprite* getHeader() const { return _header; }
    const std::vector<SongListItem*>& getSongItems() const { return _songItems; }
    MySprite* getReturnButton() const { return _returnButton; }

protected:
    explicit UnlockSongsDialog(int level) : _unlockLevel(level) {}

private:
    void onSongSelect(stagekit::Ref* sender, SongRecordModel* record);

    int _unlockLevel;
    SongSelectCallback _songSelectCallback;
    // Children.
    stagekit::Sprite* _header = nullptr;
    std::vector<SongListItem*> _songItems;
    MySprite* _returnButton = nullptr;
};
