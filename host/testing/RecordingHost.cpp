#include "host/testing/RecordingHost.h"

#include "stagekit/platform/PlatformCall.h"

#include <cstring>

using stagekit::PlatformCall;
using stagekit::Value;

namespace {

const char* const kFunctionLibrary = "cn/tunefold/toolkit/FunctionLibrary";
const char* const kRewardedAdsLibrary = "cn/tunefold/toolkit/RewardedAdsLibrary";
const char* const kSocialShareLibrary = "cn/tunefold/toolkit/SocialShareLibrary";
const char* const kSoundNotePlayer = "org/stagekit/cpp/SoundNotePlayer";
const char* const kEngineHelper = stagekit::kEngineHelperClass;

} // namespace

const std::vector<RecordingHost::Method>& RecordingHost::getMethods() {
    static const std::vector<Method> methods = {
        {kFunctionLibrary, "alert", "(Ljava/lang/String;)V"},
        {kFunctionLibrary, "doRate", "()V"},
        {kFunctionLibrary, "doEventByName", "(Ljava/lang/String;)V"},
        {kFunctionLibrary, "doEventVaule", "(Ljava/lang/String;I)V"},
        {kFunctionLibrary, "doShareImage",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {kFunctionLibrary, "startLoadAds", "()V"},
        {kRewardedAdsLibrary, "startLoadAds", "()V"},
        {kRewardedAdsLibrary, "isRewardedAdLoaded", "()Z"},
        {kRewardedAdsLibrary, "showReardedAd", "()V"},
        {kSocialShareLibrary, "feedback", "()V"},
        {kSoundNotePlayer, "startPreload", "()V"},
        {kSoundNotePlayer, "playSound", "(Ljava/lang/String;)V"},
        {kEngineHelper, "getCurrentCountry", "()Ljava/lang/String;"},
        {kEngineHelper, "showDialog", "(Ljava/lang/String;Ljava/lang/String;)V"},
    };
    return methods;
}

RecordingHost::RecordingHost() {
    for (const Method& method : getMethods()) {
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

Value RecordingHost::answer(const Method& method) {
    if (std::strcmp(method.method, "isRewardedAdLoaded") == 0)
        return Value(_rewardedAdLoaded);
    if (std::strcmp(method.method, "getCurrentCountry") == 0)
        return Value(_country);
    return Value();
}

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
