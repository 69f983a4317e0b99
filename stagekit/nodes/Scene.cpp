/*
 * Sets up a scene through initWindowSized and passes on its result.
 */
#include "stagekit/nodes/Scene.h"

namespace stagekit {

bool Scene::init() {
    return initWindowSized();
}

} // namespace stagekit
