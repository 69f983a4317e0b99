// The gallery's answers to the callbacks the host side calls as the phone's Java side would:
// the program links no game, so it exports them itself (the unused ones come with the bridge).
// Each hands its work to the main thread.
#include "apps/gallery/GalleryScene.h"

#include "bridge/BridgeCallbacks.h"

using bridge::inMainThread;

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
}
