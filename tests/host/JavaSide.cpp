/*
 * Counts the calls made to the exported JNI callbacks, so tests can check what was reported. The
 * callbacks ignore their JNI arguments and add one to a counter in the object that javaSideCalls()
 * shares.
 */
#include "JavaSide.h"

#include "bridge/BridgeCallbacks.h"

// Built on first use, thread-safely, and kept until the program exits, so counts carry over
// between tests unless reset() runs.
JavaSideCalls& javaSideCalls() {
    static JavaSideCalls calls;
    return calls;
}

extern "C" {

JNIEXPORT void JNICALL Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted(JNIEnv*, jclass) {
    ++javaSideCalls().preloadCompleted;
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(JNIEnv*,
                                                                                      jclass) {
    ++javaSideCalls().viewed;
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdClicked(JNIEnv*,
                                                                                       jclass) {
    ++javaSideCalls().clicked;
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(JNIEnv*,
                                                                                        jclass) {
    ++javaSideCalls().canceled;
}
}
