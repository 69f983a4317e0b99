/*
 * Builds the page through its initView override once layer setup succeeds.
 */
#include "guilib/Classes/gui/BaseLayer.h"

bool BaseLayer::init() {
    if (!stagekit::Layer::init())
        return false;
    initView();
    return true;
}
