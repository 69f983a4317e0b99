/*
 * Turns points in design coordinates and keys into calls on the running GLView, as if the platform
 * had sent them. The three touch functions share sendTouch() and differ in the handler they pass.
 * Without a view, input is dropped.
 */
#include "apps/melodybloom/ViewInput.h"

#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/nodes/Node.h"

#include <cstdint>

using namespace stagekit;

namespace {

void sendTouch(void (GLView::*phase)(int, intptr_t[], float[], float[]), int finger,
               const Vec2& designPoint) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view)
        return;
    const Vec2 device = view->convertToDevice(designPoint);
    // The handlers take parallel arrays, one entry per finger; here the count is 1.
    intptr_t ids[1] = {finger};
    float xs[1] = {device.x};
    float ys[1] = {device.y};
    (view->*phase)(1, ids, xs, ys);
}

} // namespace

namespace view_input {

void touchDown(int finger, const Vec2& designPoint) {
    sendTouch(&GLView::handleTouchesBegin, finger, designPoint);
}

void touchMove(int finger, const Vec2& designPoint) {
    sendTouch(&GLView::handleTouchesMove, finger, designPoint);
}

void touchUp(int finger, const Vec2& designPoint) {
    sendTouch(&GLView::handleTouchesEnd, finger, designPoint);
}

Vec2 middleOf(const Node* node) {
    // A node of 100 by 40 gives (50, 20) in its own space, then converted to the world's.
    const Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

bool isShown(const Node* node) {
    for (const Node* each = node; each; each = each->getParent())
        if (!each->isVisible())
            return false;
    const Vec2 point = middleOf(node);
    // Edges count as inside: with a width of 640, x = 640 is shown and 641 is not.
    const Size win = Director::getInstance()->getWinSize();
    return point.x >= 0.0f && point.y >= 0.0f && point.x <= win.width && point.y <= win.height;
}

void keyDown(KeyCode key) {
    if (GLView* view = Director::getInstance()->getOpenGLView())
        view->handleKey(key, true);
}

void keyUp(KeyCode key) {
    if (GLView* view = Director::getInstance()->getOpenGLView())
        view->handleKey(key, false);
}

} // namespace view_input
