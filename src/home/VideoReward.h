#pragma once

#include <functional>

// Shows a rewarded video, or tells the player ("tips_no_ads") that none is ready. Once the video
// has been watched, `diamonds` are added to the player's (at most up to INT_MAX) whatever became
// of the screen that asked, the viewed callback is dropped, `onStored` runs (it checks that its
// screen is still there) and "video_ads_setting" is logged.
void watchVideoForDiamonds(int diamonds, const std::function<void()>& onStored);
