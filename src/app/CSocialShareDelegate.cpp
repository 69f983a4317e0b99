#include "app/CSocialShareDelegate.h"

#include "app/CJavaHelper.h"
#include "app/JavaClassNames.h"

CSocialShareDelegate* CSocialShareDelegate::getInstance() {
    static CSocialShareDelegate* instance = new CSocialShareDelegate();
    return instance;
}

void CSocialShareDelegate::doFeedback() {
    CJavaHelper::callStaticVoidMethod(kSocialShareLibraryClass, "feedback", "()V");
}

extern "C" {

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onShareSuccess(JNIEnv*, jclass) {
}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onShareError(JNIEnv*, jclass,
                                                                                jstring) {}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onInviteSuccess(JNIEnv*,
                                                                                   jclass) {}
}
