#include "app/CAndroidIosDelegate.h"

#include "app/CJavaHelper.h"
#include "app/JavaClassNames.h"

using stagekit::Value;

namespace {

const char* const kStringVoid = "(Ljava/lang/String;)V";

} // namespace

void CAndroidIosDelegate::doAlert(const std::string& message) {
    CJavaHelper::callStaticVoidMethod(kFunctionLibraryClass, "alert", kStringVoid,
                                      {Value(message)});
}

void CAndroidIosDelegate::doRate() {
    CJavaHelper::callStaticVoidMethod(kFunctionLibraryClass, "doRate", "()V");
}

void CAndroidIosDelegate::doEventByName(const std::string& name) {
    CJavaHelper::callStaticVoidMethod(kFunctionLibraryClass, "doEventByName", kStringVoid,
                                      {Value(name)});
}

void CAndroidIosDelegate::doEventVaule(const std::string& name, int value) {
    const char* method = "doEventVaule";
    const char* signature = "(Ljava/lang/String;I)V";
    if (!CJavaHelper::isMethodExist(kFunctionLibraryClass, method, signature)) {
        CJavaHelper::showMessageBox(method, "function not exist!");
        return;
    }
    CJavaHelper::callStaticVoidMethod(kFunctionLibraryClass, method, signature,
                                      {Value(name), Value(value)});
}

void CAndroidIosDelegate::doShareImage(const std::string& imagePath, const std::string& text,
                                       const std::string& extra) {
    CJavaHelper::callStaticVoidMethod(kFunctionLibraryClass, "doShareImage",
                                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                      {Value(imagePath), Value(text), Value(extra)});
}

void CAndroidIosDelegate::startLoadAds() {
    CJavaHelper::callStaticVoidMethod(kFunctionLibraryClass, "startLoadAds", "()V");
}

std::string CAndroidIosDelegate::getCurrentCountry() {
    return CJavaHelper::getCurrentCountry();
}
