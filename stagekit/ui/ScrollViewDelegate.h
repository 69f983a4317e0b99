#pragma once

namespace stagekit {

class ScrollView;

// Hears about a scroll view's movement.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset, while dragging, decelerating or animating too.
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

} // namespace stagekit
