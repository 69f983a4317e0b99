#pragma once

#include "host/common/DeviceLocale.h"

#include <string>

// What the simulated rewarded video says, in the device's language as an ad network's video
// would (not the game's own setting): the thirteen languages the game speaks, English for any
// other. The countdown has "{n}" where its seconds go.
struct RewardedVideoTexts {
    const char* title;
    const char* note;
    const char* countdown;
    const char* learnMore;

    static const RewardedVideoTexts& forLocale(const DeviceLocale& locale);
    // The countdown with its seconds filled in.
    std::string countdownFor(int seconds) const;
};
