#include "stagekit/nodes/LayerColor.h"

#include "stagekit/base/Macros.h"
#include "stagekit/director/Director.h"

#include <new>

namespace stagekit {

LayerColor* LayerColor::create(const Color4B& color) {
    return autoreleaseIfInitialised(new (std::nothrow) LayerColor(),
                                    [&](LayerColor* layer) { return layer->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return autoreleaseIfInitialised(new (std::nothrow) LayerColor(), [&](LayerColor* layer) {
        return layer->initWithColor(color, width, height);
    });
}

bool LayerColor::init() {
    return initWithColor(Color4B::kTransparent);
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    setColor(Color3B(color));
    setOpacity(color.a);
    // Must follow Layer::init(), whose window size it replaces.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    // An empty or negative size draws nothing, which also keeps the divisions by w and h below
    // valid.
    if (_contentSize.width <= 0.0f || _contentSize.height <= 0.0f)
        return;
    static const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    const float w = _contentSize.width, h = _contentSize.height;
    const Vec2 corners[4] = {{0.0f, 0.0f}, {w, 0.0f}, {0.0f, h}, {w, h}};
    const Color4B color(_displayedColor, _displayedOpacity);
    for (int i = 0; i < 4; ++i) {
        _quad[i].position = transform.apply(corners[i]);
        _quad[i].color = color;
        // Spans 0 to 1 with v flipped: the bottom left corner gets (0, 1), the top right (1, 0).
        _quad[i].texCoord = Vec2(corners[i].x / w, 1.0f - corners[i].y / h);
    }
    renderer->drawTriangles(nullptr, _quad, 4, indices, 6, _blendMode);
}

} // namespace stagekit
