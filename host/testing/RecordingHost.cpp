/*
 * Registers one handler per bridge method with the platform call singleton. Each handler appends
 * the call to a shared list, then works out the reply from the values the test has set. Tests read
 * the list back as whole calls or as bare names, and removing a method leaves the calls already
 * recorded in place.
 */
#include "host/testing/RecordingHost.h"

#include "stagekit/platform/PlatformCall.h"

#include <cstring>
#include <iterator>

using stagekit::PlatformCall;
using stagekit::Value;

const std::vector<RecordingHost::Method>& RecordingHost::getMethods() {
    static const std::vector<Method> methods(std::begin(bridge::kAllMethods),
                                             std::end(bridge::kAllMethods));
    return methods;
}

RecordingHost::RecordingHost() {
    for (const Method& method : getMethods()) {
        // The handler keeps a raw `this`, so the registrations must not outlive this object; the
        // destructor takes them out.
        PlatformCall::getInstance()->registerMethod(
            method.classPath, method.method, method.signature,
            [this, method](const PlatformCall::Args& args) {
                _calls.push_back({method.classPath, method.method, method.signature, args});
                return answer(method);
            });
    }
}

RecordingHost::~RecordingHost() {
    for (const Method& method : getMethods())
        PlatformCall::getInstance()->unregisterMethod(method.classPath, method.method,
                                                      method.signature);
}

// Compares method names only, not classes. Everything but the two queries gets an empty Value.
Value RecordingHost::answer(const Method& method) {
    if (std::strcmp(method.method, bridge::kIsRewardedAdLoaded.method) == 0)
        return Value(_rewardedAdLoaded);
    if (std::strcmp(method.method, bridge::kGetCurrentCountry.method) == 0)
        return Value(_country);
    return Value();
}

// The class is not compared: "startLoadAds" exists in two classes, and asking for it returns the
// calls of both. Check `classPath` to tell them apart.
std::vector<RecordingHost::Call> RecordingHost::getCalls(const std::string& method) const {
    std::vector<Call> found;
    for (const Call& call : _calls)
        if (call.method == method)
            found.push_back(call);
    return found;
}

std::vector<std::string> RecordingHost::getMethodNames() const {
    std::vector<std::string> names;
    names.reserve(_calls.size());
    for (const Call& call : _calls)
        names.push_back(call.method);
    return names;
}

void RecordingHost::removeClass(const std::string& classPath) {
    for (const Method& method : getMethods())
        if (classPath == method.classPath)
            removeMethod(method.classPath, method.method, method.signature);
}

void RecordingHost::removeMethod(const std::string& classPath, const std::string& method,
                                 const std::string& signature) {
    PlatformCall::getInstance()->unregisterMethod(classPath, method, signature);
}
