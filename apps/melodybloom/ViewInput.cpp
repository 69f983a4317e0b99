/*
 * Hands simulated touches and keys to the director's current view, dropping them silently when
 * there is none; isShown tests the same point that middleOf gives for a tap.
 */
#include "apps/melodybloom/ViewInput.h"

#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/nodes/Node.h"

using namespace stagekit;

namespace view_input {

void touch(EventTouch::EventCode phase, int finger, const Vec2& designPoint) {
    if (GLView* view = Director::getInstance()->getOpenGLView())
        view->touchAt(phase, finger, designPoint);
}

Vec2 middleOf(const Node* node) {
    const Size& size = node->getContentSize();
    // Half sizes are in the node's own space: a 200 by 80 node gives (100, 40) before the
    // transforms.
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

bool isShown(const Node* node) {
    for (const Node* each = node; each; each = each->getParent())
        if (!each->isVisible())
            return false;
    // Only this point counts, screen edges included, so a node covered by another still passes.
    const Vec2 point = middleOf(node);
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
