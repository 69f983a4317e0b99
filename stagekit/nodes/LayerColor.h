#pragma once

#include "stagekit/nodes/Layer.h"
#include "stagekit/render/Renderer.h"

namespace stagekit {

// A solid rectangle of one colour over the layer's content size. The colour's alpha is the
// node's opacity; both cascade from the parent like any node's.
class LayerColor : public Layer {
public:
    STAGEKIT_CREATE_FUNC(LayerColor)
    // Window-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendMode(BlendMode mode) { _blendMode = mode; }
    BlendMode getBlendMode() const { return _blendMode; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    LayerColor() = default;

    BlendMode _blendMode = BlendMode::NORMAL;
    V2F_C4B_T2F _quad[4];
};

} // namespace stagekit
