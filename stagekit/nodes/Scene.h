#pragma once

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/Node.h"

namespace stagekit {

// The root of what the director shows: as large as the window, its origin at the bottom left.
class Scene : public Node {
public:
    STAGEKIT_CREATE_FUNC(Scene)
    bool init() override;

protected:
    Scene() = default;
};

} // namespace stagekit
