#pragma once

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/Node.h"

namespace stagekit {

// A window-sized grouping node whose origin sits at its position.
class Layer : public Node {
public:
    STAGEKIT_CREATE_FUNC(Layer)
    bool init() override;

protected:
    Layer() = default;
};

} // namespace stagekit
