#pragma once

#include "stagekit/nodes/Sprite.h"

#include <functional>

namespace stagekit {
class Event;
class EventListenerTouchOneByOne;
class Label;
class Touch;
} // namespace stagekit

// The filter of the song tab, stored in the game state store.
enum SONG_RANK_TYPE {
    // Every song record, in record order.
    SONG_RANK_LEVEL = 0,
    // The songs the catalogue marks hot.
    SONG_RANK_HOT = 1,
    // The songs the player liked, in record order.
    SONG_RANK_FAVOURITE = 2,
};

// The three-way switch over the song list: equal thirds of its width, the selected one
// highlighted. A tap that starts and ends on one third selects it and always reports the
// selection, even of the third already selected; a touch that wanders off its third selects
// nothing. Its labels follow language changes for its whole life.
class TabRankControl : public stagekit::Sprite {
public:
    using SelectCallback = std::function<void(stagekit::Ref* sender, SONG_RANK_TYPE type)>;

    static constexpr int kSegmentCount = 3;

    // Null when the frame "rank/bg.png" is not in the sprite-frame cache. A type outside the
    // enumeration selects SONG_RANK_LEVEL.
    static TabRankControl* create(SONG_RANK_TYPE type);
    ~TabRankControl() override;

    bool init() override;

    virtual SONG_RANK_TYPE getRankType() const { return _rankType; }
    virtual void setRankType(SONG_RANK_TYPE type) { _rankType = type; }

    // Selects a third: its highlight shows and its label turns white, the others hide and turn
    // pink. A type outside the enumeration changes nothing.
    void updateRankType(SONG_RANK_TYPE type);
    void setTabRankSelectCallback(const SelectCallback& callback) { _selectCallback = callback; }

    // The third under a point of the control's own space, 0 to 2.
    int segmentAt(const stagekit::Vec2& point) const;
    // The parts of the third `segment` (0 to 2); null when its picture is missing.
    stagekit::Sprite* getHighlight(int segment) const { return _highlights[segment]; }
    stagekit::Label* getLabel(int segment) const { return _labels[segment]; }

protected:
    TabRankControl();

private:
    void initView();
    void relocalise();
    // The label of segment `k` at its size, or smaller when it would not fit its third.
    void fitLabel(int k);
    // The three labels at the size the longest one needs: a row whose words look alike.
    void evenLabelSizes();
    bool onTouchBegan(stagekit::Touch* touch, stagekit::Event* event);
    void onTouchMoved(stagekit::Touch* touch, stagekit::Event* event);
    void onTouchEnded(stagekit::Touch* touch, stagekit::Event* event);

    SONG_RANK_TYPE _rankType = SONG_RANK_LEVEL;
    int _touchedSegment = 0;
    bool _cancelled = false;
    SelectCallback _selectCallback;
    stagekit::Sprite* _highlights[kSegmentCount] = {nullptr, nullptr, nullptr}; // children
    stagekit::Label* _labels[kSegmentCount] = {nullptr, nullptr, nullptr};      // children
    stagekit::EventListenerTouchOneByOne* _touchListener = nullptr;             // retained
};
