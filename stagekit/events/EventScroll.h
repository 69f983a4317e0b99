#pragma once

#include "stagekit/base/Geometry.h"
#include "stagekit/events/Event.h"

namespace stagekit {

// A turn of the mouse wheel, or a touchpad's two-finger scroll, with the pointer at a point
// of the screen.
class EventScroll : public Event {
public:
    EventScroll(const Vec2& location, const Vec2& amount)
        : Event(Type::SCROLL), _location(location), _amount(amount) {}

    // Where the pointer is, in design coordinates.
    const Vec2& getLocation() const { return _location; }
    // How far to scroll, in design points: x to the right, y down the page (towards the end
    // of a list), as a web page counts its wheel.
    const Vec2& getAmount() const { return _amount; }

private:
    Vec2 _location;
    Vec2 _amount;
};

} // namespace stagekit
