/*
 * Entry points the Java side finds by their exact names, hence the C linkage. Each passes its work
 * to inMainThread, so that the song manager and the ads delegate are reached from there and not
 * from the calling thread.
 */
#include "bridge/BridgeCallbacks.h"

#include "app/CAdsDelegate.h"
#include "song/SongManager.h"

using bridge::inMainThread;

extern "C" {

// Neither argument is read, so a host without a JVM can pass null for both, as WebHost does.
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
}
