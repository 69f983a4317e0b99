/*
 * Inspects a running node tree and returns a text for each layout problem it finds. check() may
 * first narrow the tree to a dialog that covers the screen, then collects the labels that show and
 * passes that one list to the label, overlap and button tests, which append to the same findings.
 * Positions are compared in world space with kSlack as the tolerance. Only running nodes count as
 * drawn, so a tree that is not on stage yields no findings.
 */
#include "apps/melodybloom/LayoutAudit.h"

#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/nodes/Scale9Sprite.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/ui/ScrollView.h"
#include "stagekit/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

using namespace stagekit;

namespace {

// typeid on the dereferenced pointer gives the object's actual class rather than Node; it throws
// on null, so callers pass a real node.
std::string className(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. On failure the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    const std::string engine = "stagekit::";
    // Searching backwards from position 0 matches only a prefix: "stagekit::Label" becomes
    // "Label", while a class outside the namespace keeps its full name.
    if (name.rfind(engine, 0) == 0)
        name = name.substr(engine.size());
    return name;
}

// The pattern must take exactly two floating-point values. Text beyond 63 characters is cut by
// snprintf, so patterns have to stay short.
std::string format(const char* pattern, float a, float b) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string boxText(const Rect& r) {
    return format("(%.0f, %.0f", r.getMinX(), r.getMinY()) +
           format(")-(%.0f, %.0f)", r.getMaxX(), r.getMaxY());
}

Rect worldBox(const Node* node) {
    return node->getNodeToWorldTransform().applyToRect(Rect(Vec2::kZero, node->getContentSize()));
}

// A node's own visible flag says nothing of its parents, so the whole chain is walked: one hidden
// ancestor hides it.
bool isDrawn(const Node* node) {
    for (const Node* each = node; each; each = each->getParent())
        if (!each->isVisible())
            return false;
    return node->isRunning() && node->getDisplayedOpacity() > 0;
}

// The part of `a` inside `b`; empty when they do not meet.
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    // Boxes that merely share an edge count as not meeting. Spans 0 to 10 and 8 to 20 give 8 to
    // 10; spans 0 to 10 and 10 to 20 give an empty rectangle.
    if (x1 <= x0 || y1 <= y0)
        return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool isEmpty(const Rect& r) {
    return r.size.width <= 0.0f || r.size.height <= 0.0f;
}

// Whether `inner` lies inside `outer`, give or take the slack.
bool liesInside(const Rect& inner, const Rect& outer) {
    // The slack widens `outer` on all four sides, so an inner box may stick out by exactly kSlack
    // and still pass.
    const float slack = LayoutAudit::kSlack;
    return inner.getMinX() >= outer.getMinX() - slack &&
           inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// A node is not its own ancestor, so callers that accept the root itself compare for it
// separately. A null node gives false, which drops listeners without an associated node from the
// checks.
bool isAncestor(const Node* ancestor, const Node* node) {
    for (const Node* each = node ? node->getParent() : nullptr; each; each = each->getParent())
        if (each == ancestor)
            return true;
    return false;
}

// The nearest scrolling list above `node`.
const ScrollView* listOf(const Node* node) {
    for (const Node* each = node->getParent(); each; each = each->getParent())
        if (const auto* list = dynamic_cast<const ScrollView*>(each))
            return list;
    return nullptr;
}

// A panel, a row, a button or a box: what holds a label drawn on it.
bool isHolder(const Node* node) {
    // Plain grouping nodes often have no size; without area they cannot hold anything, whatever
    // their class.
    if (node->getContentSize().width <= 0.0f || node->getContentSize().height <= 0.0f)
        return false;
    return dynamic_cast<const Sprite*>(node) || dynamic_cast<const Scale9Sprite*>(node) ||
           dynamic_cast<const LayerColor*>(node) || dynamic_cast<const TableViewCell*>(node);
}

// Where a holder shows: a sprite's opaque part (panels have soft shadows and clear margins),
// any other node's whole box.
Rect shownBox(const Node* node) {
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    const Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    // Without pixels in memory there is no alpha to read, and the mapping below assumes an
    // unrotated texture rectangle, so these cases settle for the whole box.
    if (!texture || texture->getPixels().empty() || sprite->isTextureRectRotated())
        return worldBox(node);
    const Rect& rect = sprite->getTextureRect();
    const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
    const int x0 = std::max(0, static_cast<int>(rect.getMinX()));
    const int y0 = std::max(0, static_cast<int>(rect.getMinY()));
    const int x1 = std::min(width, static_cast<int>(rect.getMaxX()));
    const int y1 = std::min(height, static_cast<int>(rect.getMaxY()));
    constexpr unsigned char kOpaque = 128;
    // The bounds start inverted, so the first opaque pixel sets all four, and a sprite with none
    // leaves `right` below `left`, which the check after the loop catches.
    int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
    const stagekit::PixelBuffer& pixels = texture->getPixels();
    // Rows are stored one after another with four bytes a pixel, alpha last. The cast widens the
    // index before it is multiplied.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] >= kOpaque) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left || x1 <= x0 || y1 <= y0)
        return worldBox(node);
    // Texture pixels to the quad in node space: x to the right, y down from its top.
    const Vec2* quad = sprite->getLocalQuadPositions();
    // Corners 0 and 3 are taken as the lower left and upper right of the quad. Using the quad
    // rather than the content size keeps the result right where the picture does not fill the
    // node.
    const float qx0 = quad[0].x, qx1 = quad[3].x, qy0 = quad[0].y, qy1 = quad[3].y;
    auto fx = [&](int px) { return float(px - x0) / float(x1 - x0); };
    auto fy = [&](int py) { return float(py - y0) / float(y1 - y0); };
    // The far edges take one pixel more because `right` and `bottom` name the last opaque pixel,
    // not its outer side. In a picture 100 wide with opaque columns 10 to 89, l is 0.1 and r is
    // 0.9.
    float l = fx(left), r = fx(right + 1), t = fy(top), b = fy(bottom + 1);
    // Mirroring turns each fraction into its complement and exchanges the two, so that l stays
    // below r: 0.2 and 0.9 become 0.8 and 0.1, then 0.1 and 0.8.
    if (sprite->isFlippedX())
        std::swap(l = 1.0f - l, r = 1.0f - r);
    if (sprite->isFlippedY())
        std::swap(t = 1.0f - t, b = 1.0f - b);
    // t and b count down from the top while node space counts up, so the lower edge lies at b
    // below the quad's top.
    const Rect local(qx0 + l * (qx1 - qx0), qy1 - b * (qy1 - qy0), (r - l) * (qx1 - qx0),
                     (b - t) * (qy1 - qy0));
    return node->getNodeToWorldTransform().applyToRect(local);
}

// The nearest holder above `label` on which the label stands: its anchor lies on the holder.
// A label merely hung on an icon, beside it, is held by what holds the icon.
const Node* holderOf(const Label* label) {
    // A position is given in the parent's space, so the parent converts it. The label's own
    // transform would refer to its lower left corner instead.
    const Vec2 anchor = label->getParent()
                            ? label->getParent()->convertToWorldSpace(label->getPosition())
                            : label->getPosition();
    for (const Node* each = label->getParent(); each; each = each->getParent())
        if (isHolder(each) && worldBox(each).containsPoint(anchor))
            return each;
    return nullptr;
}

// The label's box without the room its font keeps above and below the letters of each line.
Rect inkBox(const Label* label) {
    Rect box = worldBox(label);
    if (label->isCharMap() || label->getStringNumLines() <= 0)
        return box;
    // Each line is assumed to keep 15 percent of its height clear at top and bottom. Two lines in
    // a box 80 high share 40 each, so 6 come off both ends and 68 remain. Character maps keep
    // their full box.
    const float lineShare = box.size.height / static_cast<float>(label->getStringNumLines());
    const float inset = std::min(lineShare * 0.15f, box.size.height / 2.0f);
    return Rect(box.getMinX(), box.getMinY() + inset, box.size.width,
                box.size.height - 2.0f * inset);
}

// The size the label's text is drawn at, in design units.
float drawnSize(const Label* label) {
    const AffineTransform t = label->getNodeToWorldTransform();
    // The length of the transformed vertical axis is the scale along the text's height, ancestors
    // included, and rotation does not change it. A font of 24 under a total scale of 0.5 is drawn
    // at 12.
    const float scale = std::sqrt(t.c * t.c + t.d * t.d);
    const float size =
        label->isCharMap() ? label->getContentSize().height : label->getSystemFontSize();
    return size * scale;
}

} // namespace

std::string LayoutAudit::describe(const Node* node) {
    std::string text = className(node);
    if (const auto* label = dynamic_cast<const Label*>(node))
        text += " \"" + label->getString() + "\"";
    std::string path;
    // Each parent is put in front of the path, so it reads from the outermost node inwards: a
    // label on a sprite in a scene gives "Scene > Sprite".
    for (const Node* each = node->getParent(); each; each = each->getParent())
        path = className(each) + (path.empty() ? "" : " > " + path);
    return path.empty() ? text : text + " in " + path;
}

// Walks the tree with a stack of its own. Each entry pairs the label with the part of its ink box
// that shows, and the later tests work on that clipped box.
std::vector<LayoutAudit::ShownLabel> LayoutAudit::shownLabels(Node* root) const {
    std::vector<ShownLabel> shown;
    std::vector<Node*> pending{root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        // Skipping a hidden node before its children are pushed leaves out its whole subtree.
        if (!node || !node->isVisible())
            continue;
        for (Node* child : node->getChildren())
            pending.push_back(child);
        auto* label = dynamic_cast<Label*>(node);
        if (!label || label->getString().empty() || !isDrawn(label))
            continue;
        // Every clipping list above the label cuts the box further, so nested lists leave only
        // what shows through all of them. A label scrolled out entirely ends up empty and is
        // dropped.
        Rect box = inkBox(label);
        // A list shows its rows only inside its view.
        for (const Node* each = label->getParent(); each && !isEmpty(box); each = each->getParent())
            if (const auto* list = dynamic_cast<const ScrollView*>(each);
                list && list->isClippingToBounds())
                box = intersection(box, list->getViewRect());
        if (!isEmpty(box))
            shown.push_back({label, box});
    }
    return shown;
}

// Runs four independent tests, so one label can add several findings: off the screen, outside its
// holder, text cut off, and drawn too small.
void LayoutAudit::checkLabel(const ShownLabel& shown, const Rect& screen,
                             std::vector<std::string>& findings) const {
    const Label* label = shown.label;
    if (!liesInside(shown.box, screen))
        findings.push_back("off the screen at " + boxText(shown.box) + ": " + describe(label));
    if (const Node* holder = holderOf(label)) {
        // A row half scrolled out of its list is cut the same way as its labels.
        Rect holderBox = shownBox(holder);
        for (const Node* each = holder->getParent(); each; each = each->getParent())
            if (const auto* list = dynamic_cast<const ScrollView*>(each);
                list && list->isClippingToBounds())
                holderBox = intersection(holderBox, list->getViewRect());
        // A label on a badge beside the panel is held by the badge.
        bool onBadge = false;
        // Looks only at drawn siblings of the label, and one of them must contain the whole label,
        // not just its anchor. holderOf() cannot find such a badge, as it searches ancestors only.
        for (const Node* sibling : label->getParent()->getChildren())
            onBadge = onBadge || (sibling != label && isHolder(sibling) && isDrawn(sibling) &&
                                  liesInside(shown.box, shownBox(sibling)));
        if (!onBadge && !liesInside(shown.box, holderBox))
            findings.push_back("outside its " + className(holder) + " " + boxText(holderBox) +
                               " at " + boxText(shown.box) + ": " + describe(label));
    }
    // A label of a set size cuts off the lines that do not fit it.
    const Size& box = label->getDimensions();
    // A height of 0 is treated as no set size, so only a fixed height can cut text off.
    if (!label->isCharMap() && box.height > 0.0f &&
        label->getTextMetrics().size.height > box.height + kSlack)
        findings.push_back(format("cut off: %.0f units of text in a box %.0f high",
                                  label->getTextMetrics().size.height, box.height) +
                           ": " + describe(label));
    const float size = drawnSize(label);
    if (size < kSizeFloor)
        findings.push_back(
            format("drawn at %.1f units, under the floor of %.0f", size, kSizeFloor) + ": " +
            describe(label));
}

void LayoutAudit::checkOverlaps(const std::vector<ShownLabel>& labels,
                                std::vector<std::string>& findings) const {
    // Starting j after i compares each pair once and no label with itself: four labels make six
    // comparisons.
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const Rect both = intersection(labels[i].box, labels[j].box);
            // Both sides of the shared area must exceed the slack, so a long but thin contact
            // between neighbouring lines is not reported.
            if (both.size.width > kSlack && both.size.height > kSlack)
                findings.push_back("overlaps " + describe(labels[j].label) + " at " +
                                   boxText(both) + ": " + describe(labels[i].label));
        }
}

// Reports labels that meet a touchable node which is neither their ancestor nor their descendant.
// Lists are left out as buttons, since they take touches over their whole area.
void LayoutAudit::checkLabelsUnderButtons(Node* root, const std::vector<ShownLabel>& labels,
                                          std::vector<std::string>& findings) const {
    const std::vector<const EventListenerTouchOneByOne*> order =
        Director::getInstance()->getEventDispatcher()->getNodeTouchListeners();
    for (const ShownLabel& shown : labels) {
        const Node* holder = holderOf(shown.label);
        // With no holder the area is 0, and the size comparison below then skips every button, so
        // only labels standing on something are tested.
        const float holderArea =
            holder ? worldBox(holder).size.width * worldBox(holder).size.height : 0.0f;
        for (const EventListenerTouchOneByOne* listener : order) {
            const Node* button = listener->getAssociatedNode();
            if ((button != root && !isAncestor(root, button)) || !isDrawn(button) ||
                dynamic_cast<const ScrollView*>(button) || isAncestor(button, shown.label) ||
                isAncestor(shown.label, button))
                continue;
            // Rows scrolled under the screen's fixed parts come out again with a drag; a list's
            // buttons are seen only inside the list's view.
            const ScrollView* labelList = listOf(shown.label);
            const ScrollView* buttonList = listOf(button);
            if (labelList && labelList != buttonList && !isAncestor(labelList, button))
                continue;
            // Only what is smaller than the label's own panel or row: a button on it.
            Rect box = shownBox(button);
            // The label's own list has already clipped the label, so the button is clipped only
            // when it belongs to a different list.
            if (buttonList && buttonList != labelList && buttonList->isClippingToBounds())
                box = intersection(box, buttonList->getViewRect());
            if (box.size.width * box.size.height >= holderArea)
                continue;
            const Rect both = intersection(shown.box, box);
            if (both.size.width > kSlack && both.size.height > kSlack)
                findings.push_back("runs under " + describe(button) + " at " + boxText(both) +
                                   ": " + describe(shown.label));
        }
    }
}

// Tests the middle of each button against the listeners that come before it in the touch order.
// Only that one point counts, so a button covered at its edge alone is not reported.
void LayoutAudit::checkButtons(Node* root, const Rect& screen,
                               std::vector<std::string>& findings) const {
    const std::vector<const EventListenerTouchOneByOne*> order =
        Director::getInstance()->getEventDispatcher()->getNodeTouchListeners();
    auto inTree = [root](const Node* node) { return node == root || isAncestor(root, node); };
    auto coversScreen = [&screen](const Node* node) { return liesInside(screen, worldBox(node)); };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Node* button = order[i]->getAssociatedNode();
        // A node that covers the screen is a backdrop or dialog rather than a button, so it is not
        // tested itself.
        if (!inTree(button) || !isDrawn(button) || coversScreen(button))
            continue;
        const Rect box = worldBox(button);
        const Vec2 middle(box.getMidX(), box.getMidY());
        // A button whose middle is off the screen, such as a row scrolled away, cannot be judged
        // there.
        if (!screen.containsPoint(middle))
            continue;
        // The first node before it in the touch's order that would take a touch there.
        for (std::size_t k = 0; k < i; ++k) {
            const Node* other = order[k]->getAssociatedNode();
            // Nodes that let touches through do not block, and a node's relatives up or down the
            // tree are part of the same control.
            if (!order[k]->isSwallowTouches() || other == button || isAncestor(other, button) ||
                isAncestor(button, other) || !inTree(other) || !isDrawn(other))
                continue;
            // Containing the point is not enough: each ancestor must also show its children there,
            // or a row clipped away by its list would count as a cover.
            bool showsThere = worldBox(other).containsPoint(middle);
            for (const Node* up = other->getParent(); up && showsThere; up = up->getParent())
                showsThere = up->showsChildrenAt(middle);
            if (!showsThere)
                continue;
            // A row scrolled under the screen's fixed parts comes out again with a drag.
            if (const ScrollView* list = listOf(button); list && !isAncestor(list, other))
                break;
            // A dialog over the screen takes every touch on purpose.
            if (!coversScreen(other))
                findings.push_back("covered by " + describe(other) + " " +
                                   boxText(worldBox(other)) + " at " + boxText(box) + ": " +
                                   describe(button));
            // The search ends at the first node that blocks the point, reported or not, so a
            // button adds at most one finding.
            break;
        }
    }
}

// A null root gives an empty result. Otherwise the findings come grouped by test, not by node.
std::vector<std::string> LayoutAudit::check(Node* root, const Rect& screen) const {
    std::vector<std::string> findings;
    if (!root)
        return findings;
    // A dialog over the screen takes every touch: what lies under it is not checked again.
    for (const EventListenerTouchOneByOne* listener :
         Director::getInstance()->getEventDispatcher()->getNodeTouchListeners()) {
        // Accepts the first drawn, touch-swallowing node of this tree that covers the screen.
        // Scroll views are passed over, because a full-screen list is content and not a dialog.
        Node* node = listener->getAssociatedNode();
        if (listener->isSwallowTouches() && !dynamic_cast<ScrollView*>(node) &&
            (node == root || isAncestor(root, node)) && isDrawn(node) &&
            liesInside(screen, worldBox(node))) {
            // From here on every test sees only the dialog's subtree, so problems beneath it
            // appear only when the check runs without the dialog.
            root = node;
            break;
        }
    }
    // The labels are gathered after the root is settled, since all the label tests share this
    // list.
    const std::vector<ShownLabel> labels = shownLabels(root);
    for (const ShownLabel& shown : labels)
        checkLabel(shown, screen, findings);
    checkOverlaps(labels, findings);
    checkLabelsUnderButtons(root, labels, findings);
    checkButtons(root, screen, findings);
    return findings;
}
