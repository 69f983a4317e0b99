#pragma once

#include "stagekit/nodes/Node.h"

#include <string>

namespace stagekit {
class ProgressTimer;
}

// The direction a progress bar fills in.
enum eProgressDirection {
    PROGRESS_DIRECTION_LEFT_TO_RIGHT = 0,
    PROGRESS_DIRECTION_RIGHT_TO_LEFT = 1,
    PROGRESS_DIRECTION_TOP_TO_BOTTOM = 2,
    PROGRESS_DIRECTION_BOTTOM_TO_TOP = 3,
};

// A bar of two pictures: the background always shown whole, the foreground revealed up to a
// percentage in the bar's direction. Picture names are frame or file names. The bar's content
// size is the background's; both pictures sit at the bar's origin, where their anchor point
// is (see setAnchorPoint).
class lumUIProgressBar : public stagekit::Node {
public:
    // Null only when the node cannot be initialised; a missing picture shows nothing.
    static lumUIProgressBar* create(const std::string& progressImage,
                                    const std::string& backgroundImage);

    // Replaces the background; an empty name leaves none.
    void setProgressBg(const std::string& name);
    // Replaces the foreground, keeping the percentage's direction; an empty name leaves none.
    void setProgress(const std::string& name);
    void setDirection(eProgressDirection direction);
    eProgressDirection getDirection() const { return _direction; }
    // 0 to 100, clamped.
    void setPercentage(float percentage);
    float getPercentage() const;
    // Anchors both pictures at `anchor` (a fraction of their size); the bar itself stays
    // anchored at (0, 0), so placing the bar at P puts the pictures' anchor point on P.
    void setAnchorPoint(const stagekit::Vec2& anchor) override;

    stagekit::ProgressTimer* getProgressTimer() const { return _progress; }
    stagekit::ProgressTimer* getBackgroundTimer() const { return _background; }

protected:
    lumUIProgressBar() = default;

private:
    stagekit::ProgressTimer* makeTimer(const std::string& name, int zOrder);
    void applyDirection();

    stagekit::ProgressTimer* _background = nullptr; // a child
    stagekit::ProgressTimer* _progress = nullptr;   // a child
    eProgressDirection _direction = PROGRESS_DIRECTION_LEFT_TO_RIGHT;
    bool _hasTimerAnchor = false;
    stagekit::Vec2 _timerAnchor;
};
