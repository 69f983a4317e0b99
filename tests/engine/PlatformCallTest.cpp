/*
 * Checks the registry that maps a class name, method name and signature to a handler and passes
 * static calls on to it. The tests register lambdas, call them through the variant for the
 * expected result type, and compare answers or captured state. Unanswered calls give false, 0 or
 * an empty string, which a handler could also return, so hasMethod() is what tells the two apart.
 * The registry is one shared instance, and the fixture empties it around each test.
 */
#include "stagekit/platform/PlatformCall.h"

#include <gtest/gtest.h>

using namespace stagekit;

namespace {

const char* kLibrary = "cn/tunefold/toolkit/FunctionLibrary";
const char* kAds = "cn/tunefold/toolkit/RewardedAdsLibrary";

class PlatformCallTest : public ::testing::Test {
protected:
    // Clearing on both sides keeps handlers from other tests out and leaves none behind. That
    // matters because some lambdas capture locals of the test by reference, which are gone once
    // its body returns.
    void SetUp() override { calls->unregisterAll(); }
    void TearDown() override { calls->unregisterAll(); }
    PlatformCall* calls = PlatformCall::getInstance();
};

TEST_F(PlatformCallTest, NobodyRegisteredMeansNothingHappens) {
    EXPECT_FALSE(calls->callStaticVoidMethod(kLibrary, "doRate", "()V"));
    EXPECT_FALSE(calls->callStaticBooleanMethod(kAds, "isRewardedAdLoaded", "()Z"));
    EXPECT_EQ(calls->callStaticIntMethod(kLibrary, "count", "()I"), 0);
    EXPECT_EQ(calls->callStaticStringMethod(kLibrary, "getCurrentCountry", "()Ljava/lang/String;"),
              "");
    EXPECT_FALSE(calls->hasMethod(kLibrary, "doRate", "()V"));
}

TEST_F(PlatformCallTest, HandlerGetsArgumentsAndAnswers) {
    // The handler copies its arguments here so that they can be compared, in order and with their
    // types, after the call.
    std::vector<Value> seen;
    calls->registerMethod(kLibrary, "doEventVaule", "(Ljava/lang/String;I)V",
                          [&](const PlatformCall::Args& args) {
                              seen = args;
                              // A void method answers with an empty Value; the call still returns
                              // true because a handler ran.
                              return Value();
                          });
    calls->registerMethod(kAds, "isRewardedAdLoaded", "()Z",
                          [](const PlatformCall::Args&) { return Value(true); });
    calls->registerMethod(kLibrary, "getCurrentCountry", "()Ljava/lang/String;",
                          [](const PlatformCall::Args&) { return Value("FR"); });
    calls->registerMethod(kLibrary, "count", "()I",
                          [](const PlatformCall::Args&) { return Value(12); });

    EXPECT_TRUE(calls->callStaticVoidMethod(kLibrary, "doEventVaule", "(Ljava/lang/String;I)V",
                                            {Value("listen_time"), Value(42)}));
    EXPECT_EQ(seen, (std::vector<Value>{Value("listen_time"), Value(42)}));
    EXPECT_TRUE(calls->callStaticBooleanMethod(kAds, "isRewardedAdLoaded", "()Z"));
    EXPECT_EQ(calls->callStaticStringMethod(kLibrary, "getCurrentCountry", "()Ljava/lang/String;"),
              "FR");
    EXPECT_EQ(calls->callStaticIntMethod(kLibrary, "count", "()I"), 12);
}

TEST_F(PlatformCallTest, ClassMethodAndSignatureAllMustMatch) {
    int ran = 0;
    calls->registerMethod(kLibrary, "startLoadAds", "()V", [&](const PlatformCall::Args&) {
        ++ran;
        return Value();
    });
    // Each of the three calls differs from the registration in just one part: class, method name,
    // then signature. The counter shows that no near match ran the handler.
    EXPECT_FALSE(calls->callStaticVoidMethod(kAds, "startLoadAds", "()V"));
    EXPECT_FALSE(calls->callStaticVoidMethod(kLibrary, "startLoadAd", "()V"));
    EXPECT_FALSE(calls->callStaticVoidMethod(kLibrary, "startLoadAds", "()Z"));
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(calls->callStaticVoidMethod(kLibrary, "startLoadAds", "()V"));
    EXPECT_EQ(ran, 1);
}

TEST_F(PlatformCallTest, RegisteringAgainReplacesAndUnregisterRemoves) {
    calls->registerMethod(kAds, "isRewardedAdLoaded", "()Z",
                          [](const PlatformCall::Args&) { return Value(true); });
    calls->registerMethod(kAds, "isRewardedAdLoaded", "()Z",
                          [](const PlatformCall::Args&) { return Value(false); });
    // The false expected next is also what a missing method gives, so this line first proves that
    // a handler is still registered.
    EXPECT_TRUE(calls->hasMethod(kAds, "isRewardedAdLoaded", "()Z"));
    EXPECT_FALSE(calls->callStaticBooleanMethod(kAds, "isRewardedAdLoaded", "()Z"));
    calls->unregisterMethod(kAds, "isRewardedAdLoaded", "()Z");
    EXPECT_FALSE(calls->hasMethod(kAds, "isRewardedAdLoaded", "()Z"));
}

TEST_F(PlatformCallTest, HandlerMayUnregisterItselfWhileRunning) {
    std::string captured = "kept alive";
    calls->registerMethod(kLibrary, "alert", "(Ljava/lang/String;)V",
                          [this, captured](const PlatformCall::Args&) {
                              // This removes the entry of the handler that is running. The call
                              // must keep the handler alive until it returns, or the captured
                              // string read on the next line would be gone.
                              calls->unregisterAll();
                              return Value(captured); // the handler's state is still valid
                          });
    // Called through the string variant, although the signature ends in V, so that the captured
    // text can be seen in the answer.
    EXPECT_EQ(calls->callStaticStringMethod(kLibrary, "alert", "(Ljava/lang/String;)V"),
              "kept alive");
    EXPECT_FALSE(calls->hasMethod(kLibrary, "alert", "(Ljava/lang/String;)V"));
}

} // namespace
