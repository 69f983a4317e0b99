/*
 * Turns each platform service into a call of one static Java method, with the arguments wrapped as
 * Value. What the void calls return is dropped, and only doEventVaule asks beforehand whether its
 * method exists.
 */
#include "app/CAndroidIosDelegate.h"

#include "app/CJavaHelper.h"
#include "bridge/BridgeMethods.h"

using stagekit::Value;

void CAndroidIosDelegate::doAlert(const std::string& message) {
    CJavaHelper::callStaticVoidMethod(bridge::kAlert, {Value(message)});
}

void CAndroidIosDelegate::doRate() {
    CJavaHelper::callStaticVoidMethod(bridge::kDoRate);
}

void CAndroidIosDelegate::doEventByName(const std::string& name) {
    CJavaHelper::callStaticVoidMethod(bridge::kDoEventByName, {Value(name)});
}

void CAndroidIosDelegate::doEventVaule(const std::string& name, int value) {
    // When the Java side lacks the method, a dialog titled with the method's name appears and the
    // event is not sent.
    if (!CJavaHelper::isMethodExist(bridge::kDoEventValue)) {
        CJavaHelper::showMessageBox(bridge::kDoEventValue.method, "function not exist!");
        return;
    }
    CJavaHelper::callStaticVoidMethod(bridge::kDoEventValue, {Value(name), Value(value)});
}

void CAndroidIosDelegate::doShareImage(const std::string& imagePath, const std::string& text,
                                       const std::string& extra) {
    CJavaHelper::callStaticVoidMethod(bridge::kDoShareImage,
                                      {Value(imagePath), Value(text), Value(extra)});
}

void CAndroidIosDelegate::startLoadAds() {
    // A bridge entry of its own, apart from the kStartLoadRewardedAd that CAdsDelegate uses.
    CJavaHelper::callStaticVoidMethod(bridge::kStartLoadAds);
}

std::string CAndroidIosDelegate::getCurrentCountry() {
    return CJavaHelper::getCurrentCountry();
}
