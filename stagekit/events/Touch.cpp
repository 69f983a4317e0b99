/*
 * Updates a touch's locations as it starts and moves.
 */
#include "stagekit/events/Touch.h"

namespace stagekit {

void Touch::setTouchInfo(int id, const Vec2& location) {
    _id = id;
    _location = _previousLocation = _startLocation = location;
}

void Touch::moveTo(const Vec2& location) {
    // Must come first, or getDelta would always be zero.
    _previousLocation = _location;
    _location = location;
}

} // namespace stagekit
