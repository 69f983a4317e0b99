#pragma once

namespace stagekit {

// The one rule by which numbers read from files become ints: a value outside the int range
// stands at the nearer end of it, a fraction is cut towards zero and NaN reads 0. A cast of
// such a value would be undefined.
int clampToInt(double value);

} // namespace stagekit
