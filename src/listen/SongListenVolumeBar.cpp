/*
 * Lays out the bars once in init() and, on each sound(), sends every bar up to a random height and
 * back down. The two share the bar's tag, which holds its height rank, and the scale factors
 * measured from the picture.
 */
#include "listen/SongListenVolumeBar.h"

#include "stagekit/actions/ActionInterval.h"
#include "stagekit/base/Random.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Sprite.h"

#include <new>

namespace {

const char* const kBarFrame = "listen/volume_bar.png";

} // namespace

SongListenVolumeBar* SongListenVolumeBar::create() {
    return stagekit::autoreleaseIfInitialised(new (std::nothrow) SongListenVolumeBar(),
                                              [](SongListenVolumeBar* bar) { return bar->init(); });
}

bool SongListenVolumeBar::init() {
    if (!stagekit::Node::init())
        return false;
    const float width = stagekit::Director::getInstance()->getWinSize().width;
    setContentSize(stagekit::Size(width, kHeight));

    const float slot = width / kBarCount;
    for (int i = 0; i < kBarCount; ++i) {
        stagekit::Sprite* bar = stagekit::Sprite::createWithSpriteFrameName(kBarFrame);
        const stagekit::Size image = bar ? bar->getContentSize() : stagekit::Size::kZero;
        if (image.width <= 0.0f || image.height <= 0.0f)
            break; // no picture to scale: no bars
        // Leaves a gap of one pixel between neighbouring bars.
        _barScaleX = (slot - 1.0f) / image.width;
        _barImageHeight = image.height;
        // Counts in half slots: i = 0, 1, 2, 3 gives 18, 20, 16, 22, so bars start at slots 9, 10,
        // 8, 11 and end at 0 and 19.
        const int k = i % 2 == 0 ? 18 - i : i + 19;
        bar->setAnchorPoint(stagekit::Vec2(0.0f, 0.5f));
        bar->setPosition(slot * k * 0.5f, 0.0f);
        // The middle bar gets 20 and the last outer one 1; sound() uses this as the height limit.
        bar->setTag(kBarCount - i);
        bar->setScale(_barScaleX, kRestScaleY);
        addChild(bar);
        _bars.push_back(bar);
    }
    return true;
}

void SongListenVolumeBar::sound() {
    for (stagekit::Sprite* bar : _bars) {
        const float r = stagekit::rand_0_1();
        // With r = 0.5, tag 10 and a picture 132 high, the scale is 0.5, a bar of 66.
        const float peak = r * bar->getTag() / kBarCount * kHeight / _barImageHeight;
        bar->runAction(stagekit::Sequence::create(
            stagekit::ScaleTo::create(kRiseDuration, _barScaleX, peak),
            stagekit::ScaleTo::create(kSinkDuration, _barScaleX, kSunkScaleY), nullptr));
    }
}
