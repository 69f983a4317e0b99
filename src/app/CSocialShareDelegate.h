#pragma once

#include <jni.h>

// The feedback form of the Java side.
class CSocialShareDelegate {
public:
    static CSocialShareDelegate* getInstance();

    void doFeedback();

private:
    CSocialShareDelegate() = default;
};

// Exported to the Java side's SocialShareLibrary; the game has no use for them.
extern "C" {
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onShareSuccess(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onShareError(JNIEnv*, jclass,
                                                                                jstring);
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onInviteSuccess(JNIEnv*, jclass);
}
