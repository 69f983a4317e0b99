#pragma once

// The platform call facility on a real Java side, through JNI.
// Implements: static void, boolean, int and String methods called by class path, method name
// and signature, with arguments of the primitive types and java.lang.String; class references
// taken once as global references (the constructor runs in JNI_OnLoad, where FindClass sees the
// application's classes; on Android a thread the game started sees only the system's); method
// IDs looked up once; threads attached on their first call and detached when they end; every
// local reference released before a call returns; strings as modified UTF-8.
// Does not: call instance methods or take object arguments other than strings.
// Whatever goes wrong (a missing class or method, a signature that does not match the arguments
// or the expected result, a Java exception) is logged once per method, the pending exception
// described and cleared, and the call answers the safe default: nothing ran, false, 0 or "".

#include "stagekit/platform/PlatformCall.h"

#include <jni.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace stagekit {

class JniRoute : public PlatformCall::Route {
public:
    using Log = std::function<void(const std::string& line)>;

    // Looks up `classPaths` on the calling thread (JNI_OnLoad's); a class that is missing is
    // logged and its methods are missing too.
    JniRoute(JavaVM* vm, const std::vector<std::string>& classPaths);
    ~JniRoute() override;
    JniRoute(const JniRoute&) = delete;
    JniRoute& operator=(const JniRoute&) = delete;

    bool hasMethod(const std::string& classPath, const std::string& method,
                   const std::string& signature) override;
    bool call(const std::string& classPath, const std::string& method, const std::string& signature,
              PlatformCall::Returns returns, const PlatformCall::Args& args,
              Value& result) override;

    // The calling thread's environment, attaching the thread on its first use; null when the
    // VM does not take it.
    JNIEnv* getEnv();
    JavaVM* getVM() const { return _vm; }

    // Where the route's reports go (stderr until set); a line per fault.
    void setLog(Log log);

private:
    using Key = std::tuple<std::string, std::string, std::string>;

    jclass findClass(JNIEnv* env, const std::string& classPath);
    jmethodID findMethod(JNIEnv* env, const Key& key, jclass& cls);
    // Reports a fault of `key` the first time it happens.
    void report(const Key& key, const std::string& what);
    void log(const std::string& line);

    JavaVM* _vm;
    // Recursive: a class lookup may run Java code that calls back into the game.
    std::recursive_mutex _mutex;
    std::map<std::string, jclass> _classes; // global references; null when missing
    std::map<Key, jmethodID> _methods;      // null when missing
    std::set<std::pair<Key, std::string>> _reported;
    Log _log;
};

} // namespace stagekit
