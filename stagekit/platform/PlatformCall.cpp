/*
 * Sends static calls, named by class path, method and signature, either to an installed route or
 * to handlers kept in a map. The typed calls all pass through invoke, which fills a Value that
 * they convert only if something ran. The route is asked first for calls and queries alike, so
 * handlers registered while one is set stay in the map, unreached until the route is null again.
 */
#include "stagekit/platform/PlatformCall.h"

namespace stagekit {

PlatformCall* PlatformCall::getInstance() {
    return &Singleton<PlatformCall>::getInstance();
}

void PlatformCall::registerMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature, Handler handler) {
    auto key = std::make_tuple(classPath, method, signature);
    // An empty handler removes the entry instead of being stored, so invoke never runs an empty
    // std::function, which would throw. Registering a key again replaces its handler, while a call
    // already running keeps the old one.
    if (handler)
        _handlers[key] = std::make_shared<const Handler>(std::move(handler));
    else
        _handlers.erase(key);
}

void PlatformCall::unregisterMethod(const std::string& classPath, const std::string& method,
                                    const std::string& signature) {
    _handlers.erase(std::make_tuple(classPath, method, signature));
}

void PlatformCall::unregisterAll() {
    // Drops only the map's references: a handler that is running lives until its call ends, and an
    // installed route stays in place.
    _handlers.clear();
}

bool PlatformCall::hasMethod(std::string_view classPath, std::string_view method,
                             std::string_view signature) const {
    if (_route)
        return _route->hasMethod(std::string(classPath), std::string(method),
                                 std::string(signature));
    return find(classPath, method, signature) != nullptr;
}

std::shared_ptr<const PlatformCall::Handler> PlatformCall::find(std::string_view classPath,
                                                                std::string_view method,
                                                                std::string_view signature) const {
    // The map's std::less<> compares this tuple of views with the stored strings directly, so no
    // key is built. All three parts must match, so overloads with different signatures are
    // separate entries.
    auto it = _handlers.find(std::make_tuple(classPath, method, signature));
    return it == _handlers.end() ? nullptr : it->second;
}

bool PlatformCall::invoke(std::string_view classPath, std::string_view method,
                          std::string_view signature, Returns returns, const Args& args,
                          Value& result) {
    // Only the route receives `returns`; a handler's answer is not checked against it.
    if (_route)
        return _route->call(std::string(classPath), std::string(method), std::string(signature),
                            returns, args, result);
    // Held, so a handler may unregister itself (or others) while it runs.
    const std::shared_ptr<const Handler> handler = find(classPath, method, signature);
    if (!handler)
        return false;
    result = (*handler)(args);
    return true;
}

bool PlatformCall::callStaticVoidMethod(std::string_view classPath, std::string_view method,
                                        std::string_view signature, const Args& args) {
    Value ignored;
    return invoke(classPath, method, signature, Returns::VOID, args, ignored);
}

bool PlatformCall::callStaticBooleanMethod(std::string_view classPath, std::string_view method,
                                           std::string_view signature, const Args& args) {
    Value result;
    // False can also be the method's own answer; hasMethod tells the two cases apart.
    return invoke(classPath, method, signature, Returns::BOOLEAN, args, result) && result.asBool();
}

int PlatformCall::callStaticIntMethod(std::string_view classPath, std::string_view method,
                                      std::string_view signature, const Args& args) {
    Value result;
    return invoke(classPath, method, signature, Returns::INT, args, result) ? result.asInt() : 0;
}

std::string PlatformCall::callStaticStringMethod(std::string_view classPath,
                                                 std::string_view method,
                                                 std::string_view signature, const Args& args) {
    Value result;
    return invoke(classPath, method, signature, Returns::STRING, args, result) ? result.asString()
                                                                               : "";
}

} // namespace stagekit
