/*
 * Checks both directions of the bridge between the game and its Java side. Outgoing calls go
 * through the delegates to a recording host, which keeps class path, method, signature and
 * arguments and gives the answers the test has set. Incoming ones are the exported Java callbacks,
 * called here directly or from a second thread; the video outcomes among them reach the functions
 * set on CAdsDelegate once a frame runs. That delegate is a shared instance, so the fixture clears
 * its functions and flag around each test.
 */
#include "tests/support/game/SongTest.h"

#include "app/CAdsDelegate.h"
#include "app/CJavaHelper.h"
#include "app/CPlatformDelegate.h"
#include "app/CSocialShareDelegate.h"
#include "bridge/BridgeCallbacks.h"
#include "tests/support/BrowserBuild.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Class paths are written with slashes, as JNI names classes, and have to match the Java side
// letter for letter.
const char* const kFunctionLibrary = "cn/tunefold/toolkit/FunctionLibrary";
const char* const kRewardedAds = "cn/tunefold/toolkit/RewardedAdsLibrary";
const char* const kSocialShare = "cn/tunefold/toolkit/SocialShareLibrary";
const char* const kEngineHelper = "org/stagekit/lib/StagekitHelper";

class PlatformBridgeTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        // Clears what earlier tests may have left on the shared delegate, so that each test starts
        // with no functions and no active screen.
        clearAds();
    }
    void TearDown() override {
        // The functions may refer to locals of the test that has just ended, so they go before the
        // stage is taken down.
        clearAds();
        SongTest::TearDown();
    }
    // Each video outcome function appends its name to `ran`.
    static void recordOutcomes(std::vector<std::string>& ran) {
        // The functions hold a reference to `ran`, so the vector has to live for as long as a
        // frame can run them.
        CAdsDelegate* ads = CAdsDelegate::getInstance();
        ads->setViewedCallback([&ran] { ran.push_back("viewed"); });
        ads->setClickedCallback([&ran] { ran.push_back("clicked"); });
        ads->setCanceledCallback([&ran] { ran.push_back("canceled"); });
    }
    static void clearAds() {
        CAdsDelegate* ads = CAdsDelegate::getInstance();
        ads->setViewedCallback(nullptr);
        ads->setClickedCallback(nullptr);
        ads->setCanceledCallback(nullptr);
        ads->setIsCurrentSceneActive(false);
    }
    // Turns the arguments into text so that one table can list them all; the integer 42 becomes
    // "42". The type is lost on the way, so a test that cares about it has to look at the value
    // itself.
    static std::vector<std::string> texts(const stagekit::ValueVector& args) {
        std::vector<std::string> result;
        for (const stagekit::Value& arg : args)
            result.push_back(arg.asString());
        return result;
    }
};

} // namespace

TEST_F(PlatformBridgeTest, WrappersCallTheJavaSideExactly) {
    struct Case {
        std::function<void()> call;
        const char* classPath;
        const char* method;
        const char* signature;
        std::vector<std::string> args;
    };
    CPlatformDelegate* platform = CPlatformDelegate::getInstance();
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    // The signatures are JNI descriptors: (Ljava/lang/String;I)V takes a string and an int and
    // returns nothing, and ()Z returns a boolean. Odd spellings such as doEventVaule and
    // showReardedAd are part of the interface, because methods are looked up by name and
    // signature.
    const Case cases[] = {
        {[&] { platform->doAlert("Saved!"); },
         kFunctionLibrary,
         "alert",
         "(Ljava/lang/String;)V",
         {"Saved!"}},
        {[&] { platform->doRate(); }, kFunctionLibrary, "doRate", "()V", {}},
        {[&] { platform->doEventByName("song_007_clicks"); },
         kFunctionLibrary,
         "doEventByName",
         "(Ljava/lang/String;)V",
         {"song_007_clicks"}},
        {[&] { platform->doEventVaule("listen_time", 42); },
         kFunctionLibrary,
         "doEventVaule",
         "(Ljava/lang/String;I)V",
         {"listen_time", "42"}},
        {[&] { platform->doShareImage("/data/screenshot.png", "Let's play!", ""); },
         kFunctionLibrary,
         "doShareImage",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {"/data/screenshot.png", "Let's play!", ""}},
        {[&] { platform->startLoadAds(); }, kFunctionLibrary, "startLoadAds", "()V", {}},
        {[&] { ads->startLoadAds(); }, kRewardedAds, "startLoadAds", "()V", {}},
        {[&] { ads->isRewardedAdLoaded(); }, kRewardedAds, "isRewardedAdLoaded", "()Z", {}},
        {[&] { ads->showReardedAd(); }, kRewardedAds, "showReardedAd", "()V", {}},
        {[&] { CSocialShareDelegate::getInstance()->doFeedback(); },
         kSocialShare,
         "feedback",
         "()V",
         {}},
        {[&] { platform->getCurrentCountry(); },
         kEngineHelper,
         "getCurrentCountry",
         "()Ljava/lang/String;",
         {}},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        c.call();
        // Exactly one call per wrapper, with nothing extra; it also guards the access to the first
        // element.
        ASSERT_EQ(host.getCalls().size(), 1u) << c.method;
        const RecordingHost::Call& call = host.getCalls()[0];
        EXPECT_EQ(call.classPath, c.classPath) << c.method;
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.signature, c.signature) << c.method;
        EXPECT_EQ(texts(call.args), c.args) << c.method;
    }
    // The number goes as a number.
    host.clearCalls();
    platform->doEventVaule("listen_time", 42);
    // The table compares text only, so "42" sent as a string would have passed there.
    EXPECT_EQ(host.getCalls()[0].args[1].getType(), stagekit::Value::Type::INTEGER);
}

TEST_F(PlatformBridgeTest, QueriesAnswerWhatTheJavaSideSays) {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    // Asked before and after the host's answer changes, which shows that the delegate passes on
    // the current answer and does not keep the first one.
    EXPECT_FALSE(ads->isRewardedAdLoaded());
    host.setRewardedAdLoaded(true);
    EXPECT_TRUE(ads->isRewardedAdLoaded());
    host.setCurrentCountry("TW");
    EXPECT_EQ(CPlatformDelegate::getInstance()->getCurrentCountry(), "TW");
    EXPECT_EQ(CJavaHelper::getCurrentCountry(), "TW");
    EXPECT_FALSE(CPlatformDelegate::getInstance()->isDeviceIPhoneX());
}

TEST_F(PlatformBridgeTest, MissingClassesMakeCallsDoNothing) {
    // The host is given answers that differ from the defaults, so the false and the empty string
    // below can only come from the missing class and method.
    host.setRewardedAdLoaded(true);
    host.setCurrentCountry("DE");
    host.removeClass(kRewardedAds);
    host.removeClass(kFunctionLibrary);
    host.removeClass(kSocialShare);
    // Only the method goes here and the helper class stays, so both ways of being missing are
    // covered. The event with a value is left out of the calls below, since it reacts with a
    // message box.
    host.removeMethod(kEngineHelper, "getCurrentCountry", "()Ljava/lang/String;");

    CPlatformDelegate* platform = CPlatformDelegate::getInstance();
    platform->doAlert("x");
    platform->doRate();
    platform->doEventByName("x");
    platform->doShareImage("a", "b", "c");
    platform->startLoadAds();
    CSocialShareDelegate::getInstance()->doFeedback();
    CAdsDelegate::getInstance()->startLoadAds();
    EXPECT_FALSE(CAdsDelegate::getInstance()->isRewardedAdLoaded());
    EXPECT_EQ(platform->getCurrentCountry(), "");
    EXPECT_TRUE(host.getCalls().empty());
}

TEST_F(PlatformBridgeTest, AMissingEventWithValueShowsAMessageBox) {
    host.removeMethod(kFunctionLibrary, "doEventVaule", "(Ljava/lang/String;I)V");
    CPlatformDelegate::getInstance()->doEventVaule("listen_time", 3);
    // The lost event leaves a single call behind: the dialog, with the method's name as its first
    // argument and the message as its second.
    ASSERT_EQ(host.getCalls().size(), 1u);
    const RecordingHost::Call& call = host.getCalls()[0];
    EXPECT_EQ(call.classPath, kEngineHelper);
    EXPECT_EQ(call.method, "showDialog");
    EXPECT_EQ(texts(call.args), (std::vector<std::string>{"doEventVaule", "function not exist!"}));
}

TEST_F(PlatformBridgeTest, ShowingAVideoMarksTheAskingScreenActive) {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    bool activeWhenShown = false;
    // The host's own method makes way for one that reads the flag during the call. Looking only
    // afterwards would not show that the flag was set before the Java side was asked.
    host.removeMethod(kRewardedAds, "showReardedAd", "()V");
    stagekit::PlatformCall::getInstance()->registerMethod(
        kRewardedAds, "showReardedAd", "()V", [&](const stagekit::PlatformCall::Args&) {
            activeWhenShown = ads->getIsCurrentSceneActive();
            return stagekit::Value();
        });
    ads->showReardedAd();
    EXPECT_TRUE(activeWhenShown);
    EXPECT_TRUE(ads->getIsCurrentSceneActive());
    // The method refers to locals of this test, so it has to go before they do.
    stagekit::PlatformCall::getInstance()->unregisterMethod(kRewardedAds, "showReardedAd", "()V");
}

TEST_F(PlatformBridgeTest, VideoOutcomesFromAnotherThreadRunOnTheNextFrame) {
    SKIP_IN_BROWSER_BUILD("it has no threads");
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    std::vector<std::string> ran;
    recordOutcomes(ran);

    // Stands in for the Java thread that reports how a video ended. The order differs from the one
    // in which the functions were set, so the result shows the order of the reports.
    std::thread java([] {
        Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdClicked(nullptr, nullptr);
        Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(nullptr, nullptr);
        Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(nullptr, nullptr);
    });
    // After the join all three reports have been made, so an empty `ran` proves that they wait for
    // a frame and did not run on the calling thread.
    java.join();
    EXPECT_TRUE(ran.empty());
    stage.frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"clicked", "viewed", "canceled"}));
    // The functions stay until their owner clears them.
    EXPECT_TRUE(ads->hasViewedCallback());
}

TEST_F(PlatformBridgeTest, AViewedFunctionMayClearItselfAndMissingOnesAreSkipped) {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    int viewed = 0;
    ads->setViewedCallback([&] {
        // The captures are still used after this line, so the delegate has to keep the function
        // alive until it returns, even though it has just been cleared.
        ads->setViewedCallback(nullptr);
        ++viewed;
    });
    // Two reports, but the first clears the function and the second finds none, so the count stays
    // at 1. No canceled function was set at all, and that report must pass without harm.
    Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(nullptr, nullptr);
    Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(nullptr, nullptr);
    Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(nullptr, nullptr);
    stage.frame();
    EXPECT_EQ(viewed, 1);
    EXPECT_FALSE(ads->hasViewedCallback());
}

TEST_F(PlatformBridgeTest, TheOtherJavaCallbacksDoNothing) {
    SKIP_IN_BROWSER_BUILD("it has no threads");
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    std::vector<std::string> ran;
    // All three outcome functions are set, so a callback wrongly tied to a video outcome would
    // show up in `ran`.
    recordOutcomes(ran);

    std::thread java([] {
        Java_cn_tunefold_toolkit_FunctionLibrary_onBannerShow(nullptr, nullptr);
        Java_cn_tunefold_toolkit_FunctionLibrary_onVedioAdEnd(nullptr, nullptr);
        Java_cn_tunefold_toolkit_FunctionLibrary_onInterstitialClosed(nullptr, nullptr);
        Java_cn_tunefold_toolkit_SocialShareLibrary_onShareSuccess(nullptr, nullptr);
        Java_cn_tunefold_toolkit_SocialShareLibrary_onShareError(nullptr, nullptr, nullptr);
        Java_cn_tunefold_toolkit_SocialShareLibrary_onInviteSuccess(nullptr, nullptr);
    });
    java.join();
    // Gives anything the callbacks might have queued the chance to run before the checks.
    stage.frame();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(host.getCalls().empty());
    EXPECT_FALSE(ads->getIsCurrentSceneActive());
}
