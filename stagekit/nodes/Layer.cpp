/*
 * Hands a layer's setup to initWindowSized() and passes on its result.
 */
#include "stagekit/nodes/Layer.h"

namespace stagekit {

bool Layer::init() {
    return initWindowSized();
}

} // namespace stagekit
