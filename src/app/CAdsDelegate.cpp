/*
 * Sends requests for rewarded videos to the Java side and runs the stored function that matches
 * the outcome reported back.
 */
#include "app/CAdsDelegate.h"

#include "app/CJavaHelper.h"
#include "bridge/BridgeMethods.h"

void CAdsDelegate::startLoadAds() {
    CJavaHelper::callStaticVoidMethod(bridge::kStartLoadRewardedAd);
}

bool CAdsDelegate::isRewardedAdLoaded() {
    return CJavaHelper::callStaticBooleanMethod(bridge::kIsRewardedAdLoaded);
}

void CAdsDelegate::showReardedAd() {
    setIsCurrentSceneActive(true);
    CJavaHelper::callStaticVoidMethod(bridge::kShowRewardedAd);
}

void CAdsDelegate::run(const Callback& callback) {
    if (!callback)
        return;
    // `callback` refers to the member itself, so clearing that during the call would destroy the
    // running function's captures.
    Callback call = callback;
    call();
}

void CAdsDelegate::onRewardedAdViewed() {
    run(_viewed);
}

void CAdsDelegate::onRewardedAdClicked() {
    run(_clicked);
}

void CAdsDelegate::onRewardedAdCanceled() {
    run(_canceled);
}
