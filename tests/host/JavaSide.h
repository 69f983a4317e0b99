#pragma once

#include <atomic>

// Stand-ins for the game's exported JNI callbacks ("bridge/BridgeCallbacks.h"): the host test
// links no game, so these count what the host reports.
struct JavaSideCalls {
    std::atomic<int> preloadCompleted{0};
    std::atomic<int> viewed{0};
    std::atomic<int> clicked{0};
    std::atomic<int> canceled{0};

    void reset() {
        preloadCompleted = 0;
        viewed = 0;
        clicked = 0;
        canceled = 0;
    }
};

JavaSideCalls& javaSideCalls();
