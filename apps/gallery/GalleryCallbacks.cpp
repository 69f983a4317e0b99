// The gallery's answers to the callbacks the host side calls as the phone's Java side would:
// the program links no game, so it exports them itself. Each hands its work to the main thread.
#include "apps/gallery/GalleryScene.h"

#include "bridge/BridgeCallbacks.h"

#include "stagekit/director/Director.h"
#include "stagekit/scheduler/Scheduler.h"

#include <functional>
#include <utility>

namespace {

void inMainThread(std::function<void()> work) {
    stagekit::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted(JNIEnv*, jclass) {
    inMainThread([] { GalleryScene::notesReady(); });
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(JNIEnv*,
                                                                                      jclass) {
    inMainThread([] { GalleryScene::videoEnded(GalleryScene::VideoOutcome::VIEWED); });
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdClicked(JNIEnv*,
                                                                                       jclass) {
    inMainThread([] { GalleryScene::videoEnded(GalleryScene::VideoOutcome::CLICKED); });
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(JNIEnv*,
                                                                                        jclass) {
    inMainThread([] { GalleryScene::videoEnded(GalleryScene::VideoOutcome::CANCELED); });
}

// Banners, interstitials and sharing: the gallery shows none of them.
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
