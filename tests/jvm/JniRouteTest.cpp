/*
 * Drives the game's Java bridge in both directions against a real JVM: wrappers call through the
 * JNI route into Java classes that record the calls, and Java calls back into exported native
 * functions. Callbacks are queued and run at the next stage.frame(). A test typically sets the
 * Java side's answer, calls a wrapper, waits for the Java thread if there is one, steps a frame
 * and compares javarecord::take() with what it expects. The fixture gathers the route's log lines
 * in reports, so an empty list means that no call was refused or threw.
 */
#include "tests/jvm/JavaRecord.h"
#include "tests/jvm/JavaVm.h"
#include "tests/support/Stage.h"
#include "tests/support/game/GameSingletons.h"

#include "app/CAdsDelegate.h"
#include "app/CJavaHelper.h"
#include "app/CPlatformDelegate.h"
#include "app/CSocialShareDelegate.h"
#include "bridge/BridgeCallbacks.h"
#include "bridge/BridgeMethods.h"
#include "host/jvm/JvmHost.h"
#include "song/SongManager.h"

#include "stagekit/backends/jni/JniRoute.h"
#include "stagekit/backends/jni/ModifiedUtf8.h"
#include "stagekit/platform/PlatformCall.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using stagekit::PlatformCall;
using stagekit::Value;

namespace {

const std::string kFunctions = "cn/tunefold/toolkit/FunctionLibrary";
const std::string kAds = "cn/tunefold/toolkit/RewardedAdsLibrary";
const std::string kShare = "cn/tunefold/toolkit/SocialShareLibrary";
const std::string kNotes = "org/stagekit/cpp/SoundNotePlayer";
const std::string kHelper = "org/stagekit/lib/StagekitHelper";

class JniRouteTest : public testing::Test {
protected:
    void SetUp() override {
        // Asked first, because vm() starts the JVM and loads the library before the route is
        // looked at. The null checks are ASSERTs since setLog() below is called on the route.
        ASSERT_NE(javavm::vm(), nullptr);
        ASSERT_NE(JvmHost::getRoute(), nullptr);
        ASSERT_EQ(PlatformCall::getInstance()->getRoute(), JvmHost::getRoute());
        JvmHost::getRoute()->setLog([this](const std::string& line) { reports.push_back(line); });
        // Drops calls left by an earlier test; the Java record is shared by the whole process, and
        // the tests count entries exactly.
        javarecord::take();
    }
    void TearDown() override {
        // The log callback captures this fixture, while the route is used again by the next test,
        // so it is taken off before the fixture goes.
        JvmHost::getRoute()->setLog(nullptr);
        CAdsDelegate::destroyInstance();
        dropGameSingletons();
        // Nothing the route did made -Xcheck:jni complain.
        EXPECT_EQ(javavm::warnings(), std::vector<std::string>{});
    }

    // Sets what isRewardedAdLoaded answers and which report the next shown video sends: "viewed",
    // "clicked" or "canceled". Neither setter appears in the Java record.
    static void setVideo(bool loaded, const char* outcome) {
        javavm::callVoid(kAds.c_str(), "setLoaded", "(Z)V", static_cast<jboolean>(loaded));
        JNIEnv* env = javavm::env();
        jstring text = env->NewStringUTF(outcome);
        javavm::callVoid(kAds.c_str(), "setNextOutcome", "(Ljava/lang/String;)V", text);
        env->DeleteLocalRef(text);
    }
    // Uses NewString with an explicit length, so NULs and lone surrogates reach Java unchanged;
    // NewStringUTF stops at the first NUL and can't take UTF-16.
    static void setCountry(const std::u16string& code) {
        JNIEnv* env = javavm::env();
        jstring text = env->NewString(reinterpret_cast<const jchar*>(code.data()),
                                      static_cast<jsize>(code.size()));
        javavm::callVoid(kHelper.c_str(), "setCurrentCountry", "(Ljava/lang/String;)V", text);
        env->DeleteLocalRef(text);
    }

    Stage stage;
    std::vector<std::string> reports;
};

} // namespace

TEST_F(JniRouteTest, EveryBridgeMethodAndExportedCallbackMeetsTheJavaSide) {
    // A class path, name or signature in the bridge's table that Java doesn't have fails here with
    // its full name.
    for (const BridgeMethod& method : bridge::kAllMethods)
        EXPECT_TRUE(PlatformCall::getInstance()->hasMethod(method.classPath, method.method,
                                                           method.signature))
            << method.classPath << "." << method.method << method.signature;
    EXPECT_EQ(reports, std::vector<std::string>{});

    // Each callback is exported under its JNI name, and the Java class's native of that name
    // and signature binds to it and runs; the ones the game ignores do nothing.
    const struct {
        const std::string& classPath;
        const char* method;
        const char* signature;
        // Address the linker gave this test for the callback, to compare with the one dlsym finds
        // by name.
        void* function;
    } callbacks[] = {
        {kNotes, "onPreloadCompleted", "()V",
         reinterpret_cast<void*>(&Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted)},
        {kAds, "onRewardedAdViewed", "()V",
         reinterpret_cast<void*>(&Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed)},
        {kAds, "onRewardedAdClicked", "()V",
         reinterpret_cast<void*>(&Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdClicked)},
        {kAds, "onRewardedAdCanceled", "()V",
         reinterpret_cast<void*>(
             &Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled)},
        {kFunctions, "onBannerShow", "()V",
         reinterpret_cast<void*>(&Java_cn_tunefold_toolkit_FunctionLibrary_onBannerShow)},
        {kFunctions, "onVedioAdEnd", "()V",
         reinterpret_cast<void*>(&Java_cn_tunefold_toolkit_FunctionLibrary_onVedioAdEnd)},
        {kFunctions, "onInterstitialClosed", "()V",
         reinterpret_cast<void*>(&Java_cn_tunefold_toolkit_FunctionLibrary_onInterstitialClosed)},
        {kShare, "onShareSuccess", "()V",
         reinterpret_cast<void*>(&Java_cn_tunefold_toolkit_SocialShareLibrary_onShareSuccess)},
        {kShare, "onShareError", "(Ljava/lang/String;)V",
         reinterpret_cast<void*>(&Java_cn_tunefold_toolkit_SocialShareLibrary_onShareError)},
        {kShare, "onInviteSuccess", "()V",
         reinterpret_cast<void*>(&Java_cn_tunefold_toolkit_SocialShareLibrary_onInviteSuccess)},
    };
    std::vector<std::string> ran;
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    ads->setViewedCallback([&] { ran.push_back("viewed"); });
    ads->setClickedCallback([&] { ran.push_back("clicked"); });
    ads->setCanceledCallback([&] { ran.push_back("canceled"); });
    // Set to false so that the change to true after the frame can only come from
    // onPreloadCompleted.
    SongManager::getInstance()->setIsNotesPreloaded(false);
    JNIEnv* env = javavm::env();
    for (const auto& callback : callbacks) {
        SCOPED_TRACE(callback.method);
        // For kAds and "onRewardedAdViewed" this gives
        // Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed. Turning slashes into
        // underscores is enough here, as no name in the table holds an underscore, which JNI would
        // escape as _1.
        std::string name = "Java_" + callback.classPath + "_" + callback.method;
        for (char& c : name)
            c = c == '/' ? '_' : c;
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name.c_str()), callback.function);
        // The only other signature in the table takes one String, so the other branch passes a
        // message.
        if (std::string(callback.signature) == "()V") {
            javavm::callVoid(callback.classPath.c_str(), callback.method, callback.signature);
        } else {
            jstring message = env->NewStringUTF("no network");
            javavm::callVoid(callback.classPath.c_str(), callback.method, callback.signature,
                             message);
            env->DeleteLocalRef(message);
        }
    }
    // Called on the Java side's main thread, their work still waits for the next frame.
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(SongManager::getInstance()->getIsNotesPreloaded());
    stage.frame();
    // The callbacks run in the order in which Java made them, which is the order of the table.
    EXPECT_EQ(ran, (std::vector<std::string>{"viewed", "clicked", "canceled"}));
    EXPECT_TRUE(SongManager::getInstance()->getIsNotesPreloaded());
}

TEST_F(JniRouteTest, CallbacksFromJavaThreadsRunOnTheMainThreadAtTheNextFrame) {
    const std::thread::id mainThread = std::this_thread::get_id();
    // The flag is computed inside the callback, so it tells which thread the callback itself ran
    // on, not which one reported.
    std::vector<std::pair<std::string, bool>> ran; // outcome, on the main thread
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    ads->setViewedCallback([&] {
        ran.push_back({"viewed", std::this_thread::get_id() == mainThread});
    });
    ads->setClickedCallback([&] {
        ran.push_back({"clicked", std::this_thread::get_id() == mainThread});
    });
    ads->setCanceledCallback([&] {
        ran.push_back({"canceled", std::this_thread::get_id() == mainThread});
    });
    // A clicked video gives two reports, clicked and then viewed, and both run in the same frame.
    const struct {
        const char* outcome;
        std::vector<std::pair<std::string, bool>> expected;
    } cases[] = {
        {"viewed", {{"viewed", true}}},
        {"clicked", {{"clicked", true}, {"viewed", true}}},
        {"canceled", {{"canceled", true}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.outcome);
        ran.clear();
        setVideo(true, each.outcome);
        EXPECT_TRUE(ads->isRewardedAdLoaded());
        ads->showReardedAd();
        // Puts the Java thread's report before the frame; without the wait, stage.frame() could
        // run first and miss it. That ran is still empty afterwards shows that the report was
        // queued and not run on Java's thread.
        javavm::callVoid(kAds.c_str(), "awaitOutcome", "()V");
        EXPECT_TRUE(ran.empty());
        stage.frame();
        EXPECT_EQ(ran, each.expected);
        std::vector<JavaCall> calls = javarecord::take();
        // Entry 0 is the isRewardedAdLoaded query and entry 1 the show. The setters and
        // awaitOutcome leave no entry.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].method, kAds + ".showReardedAd");
        EXPECT_EQ(calls[1].thread, "main");
    }

    // The notes' preload reports from the player's own thread.
    SongManager* songs = SongManager::getInstance();
    // The flag may be true from earlier use of the singleton, which would make the check after the
    // frame meaningless.
    songs->setIsNotesPreloaded(false);
    songs->startPreloadingNotes();
    javavm::callVoid(kNotes.c_str(), "awaitPreload", "()V");
    EXPECT_FALSE(songs->getIsNotesPreloaded());
    stage.frame();
    EXPECT_TRUE(songs->getIsNotesPreloaded());
    EXPECT_EQ(javarecord::take().size(), 1u);
}

TEST_F(JniRouteTest, WrappersReachTheJavaSideWithTheirArguments) {
    CPlatformDelegate* platform = CPlatformDelegate::getInstance();
    const struct {
        std::function<void()> call;
        std::string method;
        // Compared as the text the Java side recorded: -42 comes back as "-42". doShareImage has a
        // fourth entry, "no file", beyond the three values the game passed, because nothing exists
        // at that path.
        std::vector<std::string> args;
    } cases[] = {
        {[&] { platform->doAlert("Saved!"); }, kFunctions + ".alert", {"Saved!"}},
        {[&] { platform->doRate(); }, kFunctions + ".doRate", {}},
        {[&] { platform->doEventByName("song_007_clicks"); },
         kFunctions + ".doEventByName",
         {"song_007_clicks"}},
        {[&] { platform->doEventVaule("listen_time", -42); },
         kFunctions + ".doEventVaule",
         {"listen_time", "-42"}},
        {[&] { platform->doShareImage("/nowhere/shot.png", "Let's play!", "https://example.org"); },
         kFunctions + ".doShareImage",
         {"/nowhere/shot.png", "Let's play!", "https://example.org", "no file"}},
        {[&] { platform->startLoadAds(); }, kFunctions + ".startLoadAds", {}},
        {[] { CAdsDelegate::getInstance()->startLoadAds(); }, kAds + ".startLoadAds", {}},
        {[] { CSocialShareDelegate::getInstance()->doFeedback(); }, kShare + ".feedback", {}},
        {[] {
             // Set by hand, since this test runs no preload. The note name "#c1" reaches Java as
             // the path "music/#c1.mp3".
             SongManager::getInstance()->setIsNotesPreloaded(true);
             SongManager::getInstance()->playOneNote("#c1", 1.0f, false);
         },
         kNotes + ".playSound",
         {"music/#c1.mp3"}},
        {[] { CJavaHelper::showMessageBox("doEventVaule", "function not exist!"); },
         kHelper + ".showDialog",
         {"doEventVaule", "function not exist!"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.method);
        each.call();
        // Run after each case, though only doShareImage starts a share. The wait isn't recorded
        // itself, or the size check below would find two calls.
        javavm::callVoid(kFunctions.c_str(), "awaitShare", "()V");
        std::vector<JavaCall> calls = javarecord::take();
        // One wrapper call makes exactly one Java call. ASSERT stops the test here before calls[0]
        // is read from an empty vector.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, each.method);
        EXPECT_EQ(calls[0].thread, "main");
        EXPECT_EQ(calls[0].args, each.args);
    }

    // The answers come from the Java side.
    for (bool loaded : {true, false}) {
        // Both answers are tried, so a fixed default can't pass for Java's.
        setVideo(loaded, "viewed");
        EXPECT_EQ(CAdsDelegate::getInstance()->isRewardedAdLoaded(), loaded);
    }
    setCountry(u"EG");
    EXPECT_EQ(CJavaHelper::getCurrentCountry(), "EG");
    setCountry(u"");
    EXPECT_EQ(CJavaHelper::getCurrentCountry(), "");
    // Two isRewardedAdLoaded queries and two getCurrentCountry queries; the setters don't count.
    EXPECT_EQ(javarecord::take().size(), 4u);
    stage.frame(); // the share's report, which does nothing
    EXPECT_EQ(reports, std::vector<std::string>{});
}

TEST_F(JniRouteTest, AFaultAnswersTheSafeDefaultIsReportedOnceAndLeavesNoExceptionPending) {
    PlatformCall* calls = PlatformCall::getInstance();
    const std::string alert = kFunctions + ".alert(Ljava/lang/String;)V";
    // Cases with a null failing ask for something the route refuses: an unknown class or method, a
    // result type that doesn't fit, too few arguments or an unsupported type. The others are valid
    // calls whose Java method is made to throw.
    const struct {
        const char* what;
        std::function<bool()> call; // whether it claims to have run, or answered true
        std::string report;
        const char* failing; // the Java method made to throw first, or null
    } cases[] = {
        {"a wrong signature",
         [&] { return calls->callStaticVoidMethod(kFunctions, "alert", "(I)V", {Value(7)}); },
         kFunctions + ".alert(I)V: no such static method", nullptr},
        {"a missing method",
         [&] { return calls->callStaticVoidMethod(kFunctions, "doNothing", "()V"); },
         kFunctions + ".doNothing()V: no such static method", nullptr},
        {"a missing class",
         [&] {
             return calls->callStaticBooleanMethod("cn/tunefold/toolkit/NoLibrary", "x", "()Z");
         },
         "no class cn/tunefold/toolkit/NoLibrary", nullptr},
        {"a result other than asked",
         [&] {
             // This method exists, so the lookup is not what fails: the V in the signature
             // conflicts with the boolean asked for.
             return calls->callStaticBooleanMethod(kFunctions, "alert", "(Ljava/lang/String;)V",
                                                   {Value("x")});
         },
         alert + ": the signature's result is not the one asked for", nullptr},
        {"too few arguments",
         [&] { return calls->callStaticVoidMethod(kFunctions, "alert", "(Ljava/lang/String;)V"); },
         alert + ": called with 0 arguments", nullptr},
        {"an argument type the route cannot pass",
         [&] { return calls->callStaticVoidMethod(kFunctions, "alert", "([I)V", {Value(1)}); },
         kFunctions + ".alert([I)V: a signature the route cannot call", nullptr},
        {"a void method that throws",
         [&] {
             return calls->callStaticVoidMethod(kFunctions, "alert", "(Ljava/lang/String;)V",
                                                {Value("boom")});
         },
         alert + ": threw", "cn/tunefold/toolkit/FunctionLibrary.alert"},
        {"a query that throws", [] { return CAdsDelegate::getInstance()->isRewardedAdLoaded(); },
         kAds + ".isRewardedAdLoaded()Z: threw",
         "cn/tunefold/toolkit/RewardedAdsLibrary.isRewardedAdLoaded"},
        {"a string query that throws", [] { return !CJavaHelper::getCurrentCountry().empty(); },
         kHelper + ".getCurrentCountry()Ljava/lang/String;: threw",
         "org/stagekit/lib/StagekitHelper.getCurrentCountry"},
    };
    // Java's real answers are now true and "JP", so a false or an empty string from a throwing
    // query can only be the route's default.
    setVideo(true, "viewed");
    setCountry(u"JP");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // Each case must produce exactly its own line, so the lines of the case before it go
        // first.
        reports.clear();
        if (each.failing)
            javarecord::failNext(each.failing);
        EXPECT_FALSE(each.call());
        // An exception left pending would break the next JNI call, in whatever code makes it.
        EXPECT_FALSE(javavm::env()->ExceptionCheck());
        EXPECT_EQ(reports, std::vector<std::string>{each.report});
        // failNext() arms a single throw, so a second try of a throwing case would succeed; only
        // refused requests can be repeated.
        if (!each.failing) {
            // Said once, however often the game tries.
            EXPECT_FALSE(each.call());
            EXPECT_EQ(reports.size(), 1u);
        }
        javarecord::take();
    }
    EXPECT_FALSE(CJavaHelper::isMethodExist(kFunctions, "alert", "(I)V"));
    // A Java side that recovers answers again.
    EXPECT_TRUE(CAdsDelegate::getInstance()->isRewardedAdLoaded());
    EXPECT_EQ(CJavaHelper::getCurrentCountry(), "JP");
    // The country lives on the Java side and outlasts the test, so it is put back to empty.
    setCountry(u"");
}

TEST_F(JniRouteTest, StringsCrossInEveryScriptAsJavaReadsThem) {
    // Malformed UTF-8 turns into one U+FFFD for each bad byte: C0 AF gives two, ED A0 80 three and
    // the cut E4 BF two. For those rows back is not the same as game; it holds EF BF BD, the UTF-8
    // form of U+FFFD, once per bad byte.
    const struct {
        const char* what;
        // Strings with a NUL need the explicit length 3, or they would end at "a". "a\xff" and "b"
        // are separate literals because a hex escape takes in every hex digit after it, and b is
        // one.
        std::string game;    // what the game passes
        std::u16string java; // what Java sees
        std::string back;    // what the game reads of Java's string
    } cases[] = {
        {"Latin", "Saved! Ça marche", u"Saved! Ça marche", "Saved! Ça marche"},
        {"Arabic", "تم الحفظ", u"تم الحفظ", "تم الحفظ"},
        {"CJK", "保存しました 已保存", u"保存しました 已保存", "保存しました 已保存"},
        {"beyond the BMP", "🎹 𝄞 piano", u"🎹 𝄞 piano", "🎹 𝄞 piano"},
        {"an embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3),
         std::string("a\0b", 3)},
        {"empty", "", u"", ""},
        {"a stray byte",
         "a\xff"
         "b",
         u"a\uFFFDb",
         "a\xEF\xBF\xBD"
         "b"},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate in UTF-8", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a cut sequence", "ok\xE4\xBF", u"ok\uFFFD\uFFFD", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        CPlatformDelegate::getInstance()->doAlert(each.game);
        // Read before getCurrentCountry(), whose own recorded call would then be the last one, and
        // before take(), which empties the record.
        EXPECT_EQ(javarecord::lastFirstArgUtf16(), each.java);
        setCountry(each.java);
        EXPECT_EQ(CJavaHelper::getCurrentCountry(), each.back);
        javarecord::take();
    }
    // Strings only Java makes: a lone half of a surrogate pair reads as U+FFFD.
    const struct {
        std::u16string java;
        std::string back;
    } javaOnly[] = {
        {u"x\xD800y", "x\xEF\xBF\xBDy"},
        {u"\xDC00", "\xEF\xBF\xBD"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& each : javaOnly) {
        setCountry(each.java);
        EXPECT_EQ(CJavaHelper::getCurrentCountry(), each.back);
    }
    setCountry(u"");
    javarecord::take();

    // The bytes themselves: NUL as C0 80, a code point past U+FFFF as its two halves.
    EXPECT_EQ(stagekit::toModifiedUtf8(std::string("\0", 1)), "\xC0\x80");
    // F0 9F 8E B9 is U+1F3B9. Less 0x10000 that leaves 0xF3B9, whose upper ten bits 0x3C give D83C
    // and lower ten 0x3B9 give DFB9; each half is then written in three bytes, ED A0 BC and ED BE
    // B9.
    EXPECT_EQ(stagekit::toModifiedUtf8("\xF0\x9F\x8E\xB9"), "\xED\xA0\xBC\xED\xBE\xB9");
    EXPECT_EQ(stagekit::fromModifiedUtf8("\xED\xA0\xBC\xED\xBE\xB9"), "\xF0\x9F\x8E\xB9");
    EXPECT_EQ(stagekit::fromModifiedUtf8("\xC0\x80"), std::string("\0", 1));
    // Standard UTF-8's four-byte form is no modified UTF-8.
    EXPECT_EQ(stagekit::fromModifiedUtf8("\xF0\x9F\x8E\xB9"),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(JniRouteTest, ANativeThreadIsAttachedOnItsFirstCallAndDetachedWhenItEnds) {
    constexpr int kCalls = 2000;
    // Both start at the opposite of what is expected, so a GetEnv that was never reached fails the
    // checks.
    jint before = JNI_OK;
    jint during = JNI_EDETACHED;
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        // GetEnv only asks and attaches nothing, so the attachment seen later comes from the
        // wrapper's calls.
        before = javavm::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        // Each call makes a string; none of them may outlive its call, or -Xcheck:jni warns
        // that the thread's local references went past their capacity.
        for (int i = 0; i < kCalls; ++i)
            CPlatformDelegate::getInstance()->doEventVaule("thread_event", i);
        // Still attached after the last call: the route keeps the thread attached between calls
        // instead of detaching it each time.
        during = javavm::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    });
    // The detachment belongs to the end of the thread, so it can be checked only after the join,
    // which also makes before and during readable here.
    worker.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(during, JNI_OK);
    // Index 0 refers to calls not yet taken, so this has to come before take().
    EXPECT_FALSE(javarecord::threadAlive(0));
    std::vector<JavaCall> calls = javarecord::take();
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kCalls));
    // The Java name that the worker has once attached; the JVM's creator shows up as "main"
    // instead.
    EXPECT_EQ(calls.front().thread, "stagekit-native");
    // The loop's last i is 1999, so order and completeness are both checked.
    EXPECT_EQ(calls.back().args, (std::vector<std::string>{"thread_event", "1999"}));
    EXPECT_EQ(reports, std::vector<std::string>{});
}
