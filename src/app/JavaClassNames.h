#pragma once

#include "stagekit/platform/PlatformCall.h"

// Class paths of the Java side's static methods, as JNI looks them up.
constexpr const char* kFunctionLibraryClass = "cn/tunefold/toolkit/FunctionLibrary";
constexpr const char* kRewardedAdsLibraryClass = "cn/tunefold/toolkit/RewardedAdsLibrary";
constexpr const char* kSocialShareLibraryClass = "cn/tunefold/toolkit/SocialShareLibrary";
constexpr const char* kSoundNotePlayerClass = "org/stagekit/cpp/SoundNotePlayer";
// The engine's own Java helper: device country, system message boxes.
using stagekit::kEngineHelperClass;
