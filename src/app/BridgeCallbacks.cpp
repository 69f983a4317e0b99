#include "bridge/BridgeCallbacks.h"

#include "app/CAdsDelegate.h"
#include "song/SongManager.h"

#include "stagekit/director/Director.h"
#include "stagekit/scheduler/Scheduler.h"

#include <functional>
#include <utility>

namespace {

// The only way a Java thread reaches game state.
void inMainThread(std::function<void()> work) {
    stagekit::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted(JNIEnv*, jclass) {
    inMainThread([] { SongManager::getInstance()->onPreloadCompleted(); });
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(JNIEnv*,
                                                                                      jclass) {
    inMainThread([] { CAdsDelegate::getInstance()->onRewardedAdViewed(); });
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdClicked(JNIEnv*,
                                                                                       jclass) {
    inMainThread([] { CAdsDelegate::getInstance()->onRewardedAdClicked(); });
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(JNIEnv*,
                                                                                        jclass) {
    inMainThread([] { CAdsDelegate::getInstance()->onRewardedAdCanceled(); });
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_FunctionLibrary_onBannerShow(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_FunctionLibrary_onVedioAdEnd(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_FunctionLibrary_onInterstitialClosed(JNIEnv*,
                                                                                     jclass) {}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onShareSuccess(JNIEnv*, jclass) {
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onShareError(JNIEnv*, jclass,
                                                                                jstring) {}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onInviteSuccess(JNIEnv*,
                                                                                   jclass) {}
}
