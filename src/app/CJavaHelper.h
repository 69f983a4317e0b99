#pragma once

#include "stagekit/platform/PlatformCall.h"

#include <string>
#include <string_view>

struct BridgeMethod;

// Static Java calls by class path, method name and JNI signature. A class or method the Java
// side does not have makes a call do nothing and a query answer false or "".
class CJavaHelper {
public:
    using Args = stagekit::PlatformCall::Args;

    static bool isMethodExist(std::string_view classPath, std::string_view method,
                              std::string_view signature);
    // Each returns whether the method ran.
    static bool callStaticVoidMethod(std::string_view classPath, std::string_view method,
                                     std::string_view signature, const Args& args = {});
    static bool callStaticBooleanMethod(std::string_view classPath, std::string_view method,
                                        std::string_view signature, const Args& args = {});
    static std::string callStaticStringMethod(std::string_view classPath, std::string_view method,
                                              std::string_view signature, const Args& args = {});

    // The same for a method of the Java side's list ("bridge/BridgeMethods.h").
    static bool isMethodExist(const BridgeMethod& method);
    static bool callStaticVoidMethod(const BridgeMethod& method, const Args& args = {});
    static bool callStaticBooleanMethod(const BridgeMethod& method, const Args& args = {});
    static std::string callStaticStringMethod(const BridgeMethod& method, const Args& args = {});

    // The device's country code from the engine's Java helper, "" when it cannot tell.
    static std::string getCurrentCountry();
    // A system message box of the engine's Java helper.
    static void showMessageBox(const std::string& title, const std::string& message);
};
