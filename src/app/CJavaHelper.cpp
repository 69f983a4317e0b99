#include "app/CJavaHelper.h"

#include "app/JavaClassNames.h"

using stagekit::PlatformCall;
using stagekit::Value;

bool CJavaHelper::isMethodExist(const std::string& classPath, const std::string& method,
                                const std::string& signature) {
    return PlatformCall::getInstance()->hasMethod(classPath, method, signature);
}

bool CJavaHelper::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature, const Args& args) {
    return PlatformCall::getInstance()->callStaticVoidMethod(classPath, method, signature, args);
}

bool CJavaHelper::callStaticBooleanMethod(const std::string& classPath, const std::string& method,
                                          const std::string& signature, const Args& args) {
    return PlatformCall::getInstance()->callStaticBooleanMethod(classPath, method, signature, args);
}

std::string CJavaHelper::callStaticStringMethod(const std::string& classPath,
                                                const std::string& method,
                                                const std::string& signature, const Args& args) {
    return PlatformCall::getInstance()->callStaticStringMethod(classPath, method, signature, args);
}

std::string CJavaHelper::getCurrentCountry() {
    return callStaticStringMethod(kEngineHelperClass, "getCurrentCountry", "()Ljava/lang/String;");
}

void CJavaHelper::showMessageBox(const std::string& title, const std::string& message) {
    callStaticVoidMethod(kEngineHelperClass, "showDialog",
                         "(Ljava/lang/String;Ljava/lang/String;)V", {Value(title), Value(message)});
}
