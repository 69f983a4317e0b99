/*
 * Stacks short text boxes near the bottom of the screen and takes them away after a while.
 * showMessage builds a box, adds it both to the node tree and to _boxes and starts its timed
 * sequence; removeBox undoes both, and layout places the remaining boxes after each change. _boxes
 * holds plain pointers to children, so list and tree must change together.
 */
#include "host/common/MessageBoard.h"

#include "host/common/HostStyle.h"

#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"

#include <algorithm>

using namespace stagekit;

namespace {
constexpr float kFontSize = 26.0f;
constexpr float kPadding = 16.0f;
constexpr float kGap = 10.0f;
constexpr int kLabelTag = 1;
} // namespace

void MessageBoard::showMessage(const std::string& text) {
    // A fifth message pushes out the oldest at once, without a fade.
    if (_boxes.size() >= kMaxMessages)
        removeBox(_boxes.front());

    const Size visible = Director::getInstance()->getVisibleSize();
    // A visible width of 720 gives 720 * 0.8 - 32 = 544; the floor of 100 keeps the width positive
    // in a tiny window.
    const float maxWidth = std::max(100.0f, visible.width * 0.8f - 2 * kPadding);
    Label* label = Label::createWithTTF(text, host_style::kFont, kFontSize);
    // Only long text gets a fixed width to wrap in. The size is read after this, because wrapping
    // changes it.
    if (label->getContentSize().width > maxWidth)
        label->setDimensions(maxWidth, 0);
    label->setAlignment(TextHAlignment::CENTER);
    const Size textSize = label->getContentSize();
    const Size boxSize(textSize.width + 2 * kPadding, textSize.height + 2 * kPadding);

    Node* box = Node::create();
    box->setContentSize(boxSize);
    box->setAnchorPoint(Vec2(0.5f, 0.0f));
    // The fade acts on the box alone; cascading carries it to the panel and the label.
    box->setCascadeOpacityEnabled(true);
    box->addChild(LayerColor::create(host_style::PANEL, boxSize.width, boxSize.height));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(boxSize.width / 2, boxSize.height / 2);
    box->addChild(label, 1, kLabelTag);
    addChild(box);
    _boxes.push_back(box);
    box->runAction(Sequence::create(DelayTime::create(kShowSeconds), FadeOut::create(kFadeSeconds),
                                    CallFuncN::create([this](Node* node) { removeBox(node); })));
    layout();
}

std::vector<std::string> MessageBoard::getMessages() const {
    std::vector<std::string> texts;
    for (Node* box : _boxes)
        texts.push_back(static_cast<Label*>(box->getChildByTag(kLabelTag))->getString());
    return texts;
}

void MessageBoard::removeBox(Node* box) {
    auto it = std::find(_boxes.begin(), _boxes.end(), box);
    // A box that is no longer listed is left alone, so removing it twice does nothing.
    if (it == _boxes.end())
        return;
    _boxes.erase(it);
    box->removeFromParent();
    layout();
}

void MessageBoard::layout() {
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    float y = origin.y + visible.height * 0.12f;
    // Newest at the bottom.
    for (auto it = _boxes.rbegin(); it != _boxes.rend(); ++it) {
        (*it)->setPosition(origin.x + visible.width / 2, y);
        // Boxes are anchored at their bottom edge, so a box 62 high puts the next one 72 further
        // up.
        y += (*it)->getContentSize().height + kGap;
    }
}
