#include "stagekit/platform/PlatformCall.h"

namespace stagekit {

PlatformCall* PlatformCall::getInstance() {
    return &Singleton<PlatformCall>::getInstance();
}

void PlatformCall::registerMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature, Handler handler) {
    auto key = std::make_tuple(classPath, method, signature);
    if (handler)
        _handlers[key] = std::move(handler);
    else
        _handlers.erase(key);
}

void PlatformCall::unregisterMethod(const std::string& classPath, const std::string& method,
                                    const std::string& signature) {
    _handlers.erase(std::make_tuple(classPath, method, signature));
}

void PlatformCall::unregisterAll() {
    _handlers.clear();
}

bool PlatformCall::hasMethod(const std::string& classPath, const std::string& method,
                             const std::string& signature) const {
    if (_route)
        return _route->hasMethod(classPath, method, signature);
    return find(classPath, method, signature) != nullptr;
}

const PlatformCall::Handler* PlatformCall::find(const std::string& classPath,
                                                const std::string& method,
                                                const std::string& signature) const {
    auto it = _handlers.find(std::make_tuple(classPath, method, signature));
    return it == _handlers.end() ? nullptr : &it->second;
}

bool PlatformCall::invoke(const std::string& classPath, const std::string& method,
                          const std::string& signature, Returns returns, const Args& args,
                          Value& result) {
    if (_route)
        return _route->call(classPath, method, signature, returns, args, result);
    const Handler* handler = find(classPath, method, signature);
    if (!handler)
        return false;
    // A copy, so a handler may unregister itself (or others) while it runs.
    Handler call = *handler;
    result = call(args);
    return true;
}

bool PlatformCall::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                        const std::string& signature, const Args& args) {
    Value ignored;
    return invoke(classPath, method, signature, Returns::VOID, args, ignored);
}

bool PlatformCall::callStaticBooleanMethod(const std::string& classPath, const std::string& method,
                                           const std::string& signature, const Args& args) {
    Value result;
    return invoke(classPath, method, signature, Returns::BOOLEAN, args, result) && result.asBool();
}

int PlatformCall::callStaticIntMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const Args& args) {
    Value result;
    return invoke(classPath, method, signature, Returns::INT, args, result) ? result.asInt() : 0;
}

std::string PlatformCall::callStaticStringMethod(const std::string& classPath,
                                                 const std::string& method,
                                                 const std::string& signature, const Args& args) {
    Value result;
    return invoke(classPath, method, signature, Returns::STRING, args, result) ? result.asString()
                                                                               : "";
}

} // namespace stagekit
