#include "app/CAdsDelegate.h"

#include "app/CJavaHelper.h"
#include "app/JavaClassNames.h"

#include "stagekit/director/Director.h"
#include "stagekit/scheduler/Scheduler.h"

CAdsDelegate* CAdsDelegate::getInstance() {
    static CAdsDelegate* instance = new CAdsDelegate();
    return instance;
}

void CAdsDelegate::startLoadAds() {
    CJavaHelper::callStaticVoidMethod(kRewardedAdsLibraryClass, "startLoadAds", "()V");
}

bool CAdsDelegate::isRewardedAdLoaded() {
    return CJavaHelper::callStaticBooleanMethod(kRewardedAdsLibraryClass, "isRewardedAdLoaded",
                                                "()Z");
}

void CAdsDelegate::showReardedAd() {
    setIsCurrentSceneActive(true);
    CJavaHelper::callStaticVoidMethod(kRewardedAdsLibraryClass, "showReardedAd", "()V");
}

void CAdsDelegate::run(const Callback& callback) {
    if (!callback)
        return;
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

namespace {

void inMainThread(void (CAdsDelegate::*outcome)()) {
    stagekit::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [outcome] { (CAdsDelegate::getInstance()->*outcome)(); });
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(JNIEnv*,
                                                                                      jclass) {
    inMainThread(&CAdsDelegate::onRewardedAdViewed);
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdClicked(JNIEnv*,
                                                                                       jclass) {
    inMainThread(&CAdsDelegate::onRewardedAdClicked);
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(JNIEnv*,
                                                                                        jclass) {
    inMainThread(&CAdsDelegate::onRewardedAdCanceled);
}
}
