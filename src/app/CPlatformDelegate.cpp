#include "app/CPlatformDelegate.h"

#include "app/CAndroidIosDelegate.h"

CPlatformDelegate* CPlatformDelegate::getInstance() {
    static CAndroidIosDelegate* instance = new CAndroidIosDelegate();
    return instance;
}

extern "C" {

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_FunctionLibrary_onBannerShow(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_FunctionLibrary_onVedioAdEnd(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_FunctionLibrary_onInterstitialClosed(JNIEnv*,
                                                                                     jclass) {}
}
