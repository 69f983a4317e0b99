#pragma once

#include "stagekit/platform/PlatformCall.h"

// The static methods the phone's Java side offers the game through the platform call
// facility: class path, method name and JNI signature, spelled exactly as the Java side has
// them ("doEventVaule" and "showReardedAd" included). The game calls them by these names and
// every host answers all of them; hosts include this header and nothing else of the game but
// the exported callbacks ("bridge/BridgeCallbacks.h").
struct BridgeMethod {
    const char* classPath;
    const char* method;
    const char* signature;
};

namespace bridge {

// Each Java class, then its methods.
inline constexpr const char* kFunctionLibrary = "cn/tunefold/toolkit/FunctionLibrary";
inline constexpr BridgeMethod kAlert{kFunctionLibrary, "alert", "(Ljava/lang/String;)V"};
inline constexpr BridgeMethod kDoRate{kFunctionLibrary, "doRate", "()V"};
inline constexpr BridgeMethod kDoEventByName{kFunctionLibrary, "doEventByName",
                                             "(Ljava/lang/String;)V"};
inline constexpr BridgeMethod kDoEventValue{kFunctionLibrary, "doEventVaule",
                                            "(Ljava/lang/String;I)V"};
inline constexpr BridgeMethod kDoShareImage{
    kFunctionLibrary, "doShareImage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr BridgeMethod kStartLoadAds{kFunctionLibrary, "startLoadAds", "()V"};

inline constexpr const char* kRewardedAdsLibrary = "cn/tunefold/toolkit/RewardedAdsLibrary";
inline constexpr BridgeMethod kStartLoadRewardedAd{kRewardedAdsLibrary, "startLoadAds", "()V"};
inline constexpr BridgeMethod kIsRewardedAdLoaded{kRewardedAdsLibrary, "isRewardedAdLoaded", "()Z"};
inline constexpr BridgeMethod kShowRewardedAd{kRewardedAdsLibrary, "showReardedAd", "()V"};

inline constexpr const char* kSocialShareLibrary = "cn/tunefold/toolkit/SocialShareLibrary";
inline constexpr BridgeMethod kFeedback{kSocialShareLibrary, "feedback", "()V"};

inline constexpr const char* kSoundNotePlayer = "org/stagekit/cpp/SoundNotePlayer";
inline constexpr BridgeMethod kStartPreload{kSoundNotePlayer, "startPreload", "()V"};
inline constexpr BridgeMethod kPlaySound{kSoundNotePlayer, "playSound", "(Ljava/lang/String;)V"};

inline constexpr const char* kEngineHelper = stagekit::kEngineHelperClass;
inline constexpr BridgeMethod kGetCurrentCountry{kEngineHelper, "getCurrentCountry",
                                                 "()Ljava/lang/String;"};
inline constexpr BridgeMethod kShowDialog{kEngineHelper, "showDialog",
                                          "(Ljava/lang/String;Ljava/lang/String;)V"};

inline constexpr BridgeMethod kAllMethods[] = {
    kAlert,
    kDoRate,
    kDoEventByName,
    kDoEventValue,
    kDoShareImage,
    kStartLoadAds,
    kStartLoadRewardedAd,
    kIsRewardedAdLoaded,
    kShowRewardedAd,
    kFeedback,
    kStartPreload,
    kPlaySound,
    kGetCurrentCountry,
    kShowDialog,
};

} // namespace bridge
