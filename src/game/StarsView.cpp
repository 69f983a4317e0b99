/*
 * Shows a count as three sprites whose frames, tags and positions are worked out afresh whenever
 * the count is updated. Creation stores the settings before init, because init needs the prefix to
 * find the unlit frame whose width sets the spacing. Both init and later updates end in the same
 * layout step, which places all three positions and then, if asked, centres the lit ones and hides
 * the rest.
 */
#include "game/StarsView.h"

#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"

#include <algorithm>
#include <cstdio>
#include <new>

StarsView* StarsView::create(const std::string& prefix, int count, float padding,
                             bool isDisableShow) {
    auto* view = new (std::nothrow) StarsView();
    if (view) {
        view->_imgStarPrefix = prefix;
        view->setStarCount(count);
        view->_paddingX = padding;
        view->_isDisableShow = isDisableShow;
    }
    return stagekit::autoreleaseIfInitialised(view,
                                              [](StarsView* object) { return object->init(); });
}

void StarsView::setStarCount(int count) {
    _starCount = std::clamp(count, 0, kMaxCount);
}

// The next call overwrites the returned string, so use it at once. Count 5 means two crowns: the
// first two positions get "_1_1.png" and the third "_1_0.png" after the prefix.
const std::string& StarsView::frameName(bool lit) const {
    char name[256];
    std::snprintf(name, sizeof(name), "%s_%d_%d.png", _imgStarPrefix.c_str(),
                  _starCount > 3 ? 1 : 0, lit ? 1 : 0);
    _frameName.assign(name); // within the capacity the first name gave it
    return _frameName;
}

bool StarsView::init() {
    if (!stagekit::Sprite::init())
        return false;
    setStarCount(_starCount);
    char unlit[256];
    std::snprintf(unlit, sizeof(unlit), "%s_0_0.png", _imgStarPrefix.c_str());
    stagekit::SpriteFrame* frame =
        stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(unlit);
    if (!frame)
        return false;
    _starWidth = frame->getOriginalSize().width;
    // The size alone: a texture rectangle on this untextured sprite would draw a solid block.
    setContentSize(stagekit::Size((_starWidth + _paddingX) * 3.0f, _starWidth));
    setCascadeOpacityEnabled(true);
    for (stagekit::Sprite*& star : _stars) {
        star = stagekit::Sprite::create();
        addChild(star);
    }
    layOut(_starWidth);
    return true;
}

void StarsView::updateView(int count) {
    setStarCount(count);
    layOut(_starWidth + _paddingX);
}

void StarsView::layOut(float centredGap) {
    const int lit = litCount();
    const float step = _starWidth + _paddingX;
    const float width = getContentSize().width;
    for (int i = 0; i < 3; ++i) {
        stagekit::Sprite* star = _stars[i];
        // The pointers are null until init has made the stars, so an earlier update stops here.
        if (!star)
            return;
        star->setSpriteFrame(frameName(i < lit));
        // Each pass starts from the full row, which undoes any centring or hiding left by an
        // earlier count.
        star->setPosition(step * 0.5f + i * step, getContentSize().height * 0.5f);
        star->setTag(i < lit ? 1 : 0);
        star->setVisible(true);
    }
    if (_isDisableShow)
        return;
    if (lit == 2) {
        // With stars 40 wide and padding 10 the view is 150 wide; an update to two stars uses a
        // gap of 50 and puts them at 50 and 100.
        _stars[0]->setPositionX(width * 0.5f - centredGap * 0.5f);
        _stars[1]->setPositionX(width * 0.5f + centredGap * 0.5f);
    } else if (lit == 1) {
        _stars[0]->setPositionX(width * 0.5f);
    }
    for (int i = 0; i < 3; ++i)
        _stars[i]->setVisible(i < lit);
}
