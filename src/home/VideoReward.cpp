/*
 * Offers a rewarded video and pays the diamonds from the viewed callback, not when the video is
 * started.
 */
#include "home/VideoReward.h"

#include "app/CAdsDelegate.h"
#include "app/CPlatformDelegate.h"
#include "data/GameData.h"
#include "language/CStrinCfg.h"

#include <climits>

void watchVideoForDiamonds(int diamonds, const std::function<void()>& onStored) {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    if (!ads->isRewardedAdLoaded()) {
        CPlatformDelegate::getInstance()->doAlert(getLocalString("tips_no_ads"));
        return;
    }
    // Both values are captured by copy because the callback can run after this function has
    // returned. It is set before the video is shown.
    ads->setViewedCallback([diamonds, onStored] {
        GameData* data = GameData::getInstance();
        const int owned = data->getDiamondNum();
        // Comparing against INT_MAX - diamonds avoids overflowing the sum: owning INT_MAX - 5 and
        // earning 20 gives INT_MAX.
        data->setDiamondNum(owned > INT_MAX - diamonds ? INT_MAX : owned + diamonds);
        // The bridge runs a copy of this callback, so what it holds outlives the reset.
        CAdsDelegate::getInstance()->setViewedCallback(nullptr);
        if (onStored)
            onStored();
        CPlatformDelegate::getInstance()->doEventByName("video_ads_setting");
    });
    ads->showReardedAd();
}
