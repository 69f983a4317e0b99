/*
 * Reaches static Java methods through PlatformCall, and so through whatever route or host is set
 * there. The overloads taking a BridgeMethod unpack its class path, name and signature and go on
 * to the string_view overloads, which alone talk to PlatformCall.
 */
#include "app/CJavaHelper.h"

#include "bridge/BridgeMethods.h"

using stagekit::PlatformCall;
using stagekit::Value;

// The signature belongs to the question, since Java methods may share a class and a name and
// differ only in their parameters.
bool CJavaHelper::isMethodExist(std::string_view classPath, std::string_view method,
                                std::string_view signature) {
    return PlatformCall::getInstance()->hasMethod(classPath, method, signature);
}

bool CJavaHelper::callStaticVoidMethod(std::string_view classPath, std::string_view method,
                                       std::string_view signature, const Args& args) {
    // The bool tells about the call itself, as a void method has no answer to give.
    return PlatformCall::getInstance()->callStaticVoidMethod(classPath, method, signature, args);
}

bool CJavaHelper::callStaticBooleanMethod(std::string_view classPath, std::string_view method,
                                          std::string_view signature, const Args& args) {
    // Here the bool is the Java method's own answer, unlike the one from callStaticVoidMethod.
    return PlatformCall::getInstance()->callStaticBooleanMethod(classPath, method, signature, args);
}

std::string CJavaHelper::callStaticStringMethod(std::string_view classPath, std::string_view method,
                                                std::string_view signature, const Args& args) {
    return PlatformCall::getInstance()->callStaticStringMethod(classPath, method, signature, args);
}

bool CJavaHelper::isMethodExist(const BridgeMethod& m) {
    return isMethodExist(m.classPath, m.method, m.signature);
}

bool CJavaHelper::callStaticVoidMethod(const BridgeMethod& m, const Args& args) {
    return callStaticVoidMethod(m.classPath, m.method, m.signature, args);
}

bool CJavaHelper::callStaticBooleanMethod(const BridgeMethod& m, const Args& args) {
    return callStaticBooleanMethod(m.classPath, m.method, m.signature, args);
}

std::string CJavaHelper::callStaticStringMethod(const BridgeMethod& m, const Args& args) {
    return callStaticStringMethod(m.classPath, m.method, m.signature, args);
}

std::string CJavaHelper::getCurrentCountry() {
    return callStaticStringMethod(bridge::kGetCurrentCountry);
}

void CJavaHelper::showMessageBox(const std::string& title, const std::string& message) {
    // Both arguments are strings, so swapping them would still compile: the title goes first.
    callStaticVoidMethod(bridge::kShowDialog, {Value(title), Value(message)});
}
