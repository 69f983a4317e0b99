#pragma once

#include "stagekit/director/GLView.h"

namespace stagekit {

// A view with no window: a frame size and nothing to poll. Input comes from the handle*
// functions called by whoever drives it (tests, tools, autoplay).
class HeadlessView : public GLView {
public:
    static HeadlessView* create(float frameWidth = 720.0f, float frameHeight = 1280.0f);

protected:
    HeadlessView() = default;
};

} // namespace stagekit
