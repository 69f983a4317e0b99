/*
 * Builds a named view of the given frame size and returns it autoreleased, or null when the
 * allocation fails.
 */
#include "stagekit/backends/headless/HeadlessView.h"

#include <new>

namespace stagekit {

HeadlessView* HeadlessView::create(float frameWidth, float frameHeight) {
    auto* view = new (std::nothrow) HeadlessView();
    if (!view)
        return nullptr;
    view->setViewName("headless");
    view->setFrameSize(frameWidth, frameHeight);
    view->autorelease();
    return view;
}

} // namespace stagekit
