#pragma once

#include "stagekit/director/Director.h"
#include "stagekit/scheduler/Scheduler.h"

#include <jni.h>

#include <functional>
#include <utility>

namespace bridge {

// Where a callback's work goes: the Java side calls on any of its threads, the state it
// changes lives on the main thread.
inline void inMainThread(std::function<void()> work) {
    stagekit::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

} // namespace bridge

// Every native function the game exports to the phone's Java side, named by the JNI rule from
// the Java class and method. The Java side calls them on any of its threads; each hands its work
// to the main thread, where the game's state lives. Hosts call them as the Java side would.
extern "C" {

// "org/stagekit/cpp/SoundNotePlayer": every note sound is ready.
JNIEXPORT void JNICALL Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted(JNIEnv*, jclass);

// "cn/tunefold/toolkit/RewardedAdsLibrary": the outcome of a rewarded video.
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(JNIEnv*,
                                                                                      jclass);
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdClicked(JNIEnv*,
                                                                                       jclass);
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(JNIEnv*,
                                                                                        jclass);

// "cn/tunefold/toolkit/FunctionLibrary" and "cn/tunefold/toolkit/SocialShareLibrary": the game
// has no use for these and they do nothing.
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_FunctionLibrary_onBannerShow(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_FunctionLibrary_onVedioAdEnd(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_FunctionLibrary_onInterstitialClosed(JNIEnv*,
                                                                                     jclass);
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onShareSuccess(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onShareError(JNIEnv*, jclass,
                                                                                jstring);
JNIEXPORT void JNICALL Java_cn_tunefold_toolkit_SocialShareLibrary_onInviteSuccess(JNIEnv*, jclass);
}
