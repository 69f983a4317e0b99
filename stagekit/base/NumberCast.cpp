/*
 * Turns a double into an int by handling NaN and both limits first, so the final cast sees only
 * values an int can hold.
 */
#include "stagekit/base/NumberCast.h"

#include <climits>
#include <cmath>

namespace stagekit {

int clampToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

} // namespace stagekit
