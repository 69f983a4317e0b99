#pragma once

#include "stagekit/base/Singleton.h"
#include "stagekit/base/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace stagekit {

// The engine's own Java helper class (device country, system message boxes).
constexpr const char* kEngineHelperClass = "org/stagekit/lib/StagekitHelper";

// Static method calls into the host side, looked up by class path, method name and JNI
// signature, as a phone's Java side is reached through JNI. The host registers a handler per
// method; a call to anything not registered does nothing, and a query answers false. A host
// with a real Java side installs a route instead (the JNI one, stagekit/backends/jni/), and
// then every call and query goes there, with the same safe answers when the Java side lacks
// the method.
class PlatformCall {
public:
    using Args = std::vector<Value>;
    using Handler = std::function<Value(const Args& args)>;

    // What the caller expects back, which the route checks against the signature.
    enum class Returns { VOID, BOOLEAN, INT, STRING };

    class Route {
    public:
        virtual ~Route() = default;
        virtual bool hasMethod(const std::string& classPath, const std::string& method,
                               const std::string& signature) = 0;
        // Whether the method ran and returned normally; `result` gets its answer.
        virtual bool call(const std::string& classPath, const std::string& method,
                          const std::string& signature, Returns returns, const Args& args,
                          Value& result) = 0;
    };

    static PlatformCall* getInstance();

    // Not owned; null goes back to the registered handlers. The route must outlive its use.
    void setRoute(Route* route) { _route = route; }
    Route* getRoute() const { return _route; }

    void registerMethod(const std::string& classPath, const std::string& method,
                        const std::string& signature, Handler handler);
    void unregisterMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature);
    void unregisterAll();
    bool hasMethod(std::string_view classPath, std::string_view method,
                   std::string_view signature) const;

    // Each returns whether a handler ran. A call to a registered handler makes no copy of the
    // names: notes are played through here on every tap.
    bool callStaticVoidMethod(std::string_view classPath, std::string_view method,
                              std::string_view signature, const Args& args = {});
    // False when nobody answers.
    bool callStaticBooleanMethod(std::string_view classPath, std::string_view method,
                                 std::string_view signature, const Args& args = {});
    // 0 when nobody answers.
    int callStaticIntMethod(std::string_view classPath, std::string_view method,
                            std::string_view signature, const Args& args = {});
    // "" when nobody answers.
    std::string callStaticStringMethod(std::string_view classPath, std::string_view method,
                                       std::string_view signature, const Args& args = {});

private:
    friend class Singleton<PlatformCall>;
    PlatformCall() = default;
    using Key = std::tuple<std::string, std::string, std::string>;
    std::shared_ptr<const Handler> find(std::string_view classPath, std::string_view method,
                                        std::string_view signature) const;
    // Runs the handler if there is one; `result` gets its answer.
    bool invoke(std::string_view classPath, std::string_view method, std::string_view signature,
                Returns returns, const Args& args, Value& result);

    Route* _route = nullptr;
    // Shared, so that a call holds its handler without copying it while the handler
    // unregisters itself (or others); looked up by views of the names.
    std::map<Key, std::shared_ptr<const Handler>, std::less<>> _handlers;
};

} // namespace stagekit
