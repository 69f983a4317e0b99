#pragma once

#include "stagekit/nodes/Node.h"

#include <vector>

namespace stagekit {
class Sprite;
}

// The volume display of the listen scene: twenty thin bars across the window, spreading
// outwards from the middle, left and right in turn; a sound makes each jump to a random
// height (the middle ones reach highest) and sink back.
class SongListenVolumeBar : public stagekit::Node {
public:
    static constexpr int kBarCount = 20;
    static constexpr float kHeight = 264.0f;
    static constexpr float kRestScaleY = 0.01f;
    static constexpr float kSunkScaleY = 0.05f;
    static constexpr float kRiseDuration = 0.1f;
    static constexpr float kSinkDuration = 0.2f;

    static SongListenVolumeBar* create();
    bool init() override;

    // One jump of every bar.
    void sound();

    // Empty when the bar picture is missing.
    const std::vector<stagekit::Sprite*>& getBars() const { return _bars; }
    float getBarScaleX() const { return _barScaleX; }

protected:
    SongListenVolumeBar() = default;

private:
    std::vector<stagekit::Sprite*> _bars; // children
    float _barScaleX = 1.0f;
    float _barImageHeight = 0.0f;
};
