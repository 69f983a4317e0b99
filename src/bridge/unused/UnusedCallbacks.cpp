// The exported callbacks no program has a use for (banners, interstitials, sharing): they do
// nothing, and every program that exports the others links these.
#include "bridge/BridgeCallbacks.h"

extern "C" {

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
