#include "app/GameConfig.h"

#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"

using stagekit::Director;
using stagekit::GLView;
using stagekit::Size;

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

    // Fit the width first: the height follows the frame's shape.
    const float sx = frame.width / device.width;
    float h = frame.height / sx;
    float w = device.width;
    setDesignHScale(h / device.height);
    setBgScale(getDesignHScale());

    // Relatively wider than the layout: keep the height and widen instead.
    const float sy = frame.height / device.height;
    if (sx > sy) {
        w = frame.width / sy;
        h = device.height;
        setBgScale(w / device.width);
    }
    setDesignWScale(w / device.width);
    setDesignResolutionSize(Size(w, h));
}

void GameConfig::adpativeScreen() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view)
        return;
    view->setDesignResolutionSize(_designResolutionSize.width, _designResolutionSize.height,
                                  stagekit::ResolutionPolicy::SHOW_ALL);
}
