#include "app/GameConfig.h"

#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/nodes/Node.h"

#include <algorithm>

using stagekit::Director;
using stagekit::GLView;
using stagekit::Size;

namespace {
// The tallest shape the layouts are drawn for, as width over height: 9:21.
constexpr float kTallestShape = 9.0f / 21.0f;
// The key of the schedule that keeps a background covering the window.
const char* const kCoverKey = "cover_window";
} // namespace

Size GameConfig::s_designDeviceSize;

void GameConfig::setDesignDeviceSize(const Size& size) {
    s_designDeviceSize = size;
}

const Size& GameConfig::getDesignDeviceSize() {
    return s_designDeviceSize;
}

void GameConfig::initData() {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Size frame = view ? view->getFrameSize() : Size::kZero;
    const Size& device = s_designDeviceSize;

    // The design width stays; the height follows the frame's shape from the artwork's 9:16 to
    // 9:21. A wider frame (landscape, a tablet) shows the 9:16 area whole, a taller one the
    // 9:21 area: the layouts never meet a shape they were not drawn for.
    float h = device.height;
    if (frame.width > 0.0f && frame.height > 0.0f)
        h = std::clamp(frame.height * device.width / frame.width, device.height,
                       device.width / kTallestShape);
    setDesignHScale(h / device.height);
    setBgScale(getDesignHScale());
    setDesignWScale(1.0f);
    setDesignResolutionSize(Size(device.width, h));
}

void GameConfig::adpativeScreen() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view)
        return;
    view->setDesignResolutionSize(_designResolutionSize.width, _designResolutionSize.height,
                                  stagekit::ResolutionPolicy::SHOW_ALL);
}

float GameConfig::getWindowBgScale() const {
    const Size& device = s_designDeviceSize;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || device.width <= 0.0f || device.height <= 0.0f)
        return _bgScale;
    const Size window = view->getWindowRect().size;
    return std::max({_bgScale, window.width / device.width, window.height / device.height});
}

void GameConfig::coverWindow(stagekit::Node* background) {
    if (!background)
        return;
    background->setScale(getInstance()->getWindowBgScale());
    // A resized window keeps its layout and widens or narrows only the margins.
    background->schedule(
        [background](float) {
            const float scale = getInstance()->getWindowBgScale();
            if (background->getScale() != scale)
                background->setScale(scale);
        },
        kCoverKey);
}

void GameConfig::spanWindow(stagekit::Node* layer) {
    if (!layer)
        return;
    auto span = [layer] {
        GLView* view = Director::getInstance()->getOpenGLView();
        const stagekit::Rect window =
            view ? view->getWindowRect()
                 : stagekit::Rect(stagekit::Vec2::kZero, Director::getInstance()->getWinSize());
        if (layer->getPosition() != window.origin)
            layer->setPosition(window.origin);
        if (!layer->getContentSize().equals(window.size))
            layer->setContentSize(window.size);
    };
    span();
    layer->schedule([span](float) { span(); }, kCoverKey);
}
