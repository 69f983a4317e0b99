#pragma once

#include "stagekit/base/Geometry.h"
#include "stagekit/base/Ref.h"

namespace stagekit {

// One finger on the screen, in design coordinates (y up). The view keeps one object per
// finger from the moment it goes down until it is lifted.
class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return _id; }
    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    // Movement since the previous location.
    Vec2 getDelta() const { return _location - _previousLocation; }

    // Starts a new touch: the start, previous and current location all become `location`.
    void setTouchInfo(int id, const Vec2& location);
    // Moves the touch: the current location becomes the previous one.
    void moveTo(const Vec2& location);

private:
    int _id = 0;
    Vec2 _location;
    Vec2 _previousLocation;
    Vec2 _startLocation;
};

} // namespace stagekit
