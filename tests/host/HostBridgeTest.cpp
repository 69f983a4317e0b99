/*
 * Calls the desktop host the way the game calls its Java side, by class path, method name and
 * signature through PlatformCall, and checks what the host does in return. HostStage sets up a
 * stage with a running scene and then the host, whose life decides how long those methods can be
 * found. Results come back as lines in the analytics log, messages on the board, copied pictures
 * and the counters of javaSideCalls, which outlive a single test and are reset for each HostStage.
 * Time moves only when a test advances the stage, so loads, fades and countdowns are checked just
 * before and just after their end.
 */
#include "JavaSide.h"

#include "host/common/MessageBoard.h"
#include "host/common/RewardedVideo.h"
#include "host/common/RewardedVideoTexts.h"
#include "host/desktop/DesktopHost.h"
#include "stagekit/nodes/Label.h"

#include "stagekit/director/Application.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/PlatformCall.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

using namespace stagekit;

namespace {

// PlatformCall finds a method by these exact strings. The same holds for method names, so
// spellings such as doEventVaule and showReardedAd have to stay as the game uses them.
const char* const kFunctionLibrary = "cn/tunefold/toolkit/FunctionLibrary";
const char* const kRewardedAds = "cn/tunefold/toolkit/RewardedAdsLibrary";
const char* const kSocialShare = "cn/tunefold/toolkit/SocialShareLibrary";
const char* const kEngineHelper = "org/stagekit/lib/StagekitHelper";

PlatformCall* calls() {
    return PlatformCall::getInstance();
}

// A running scene whose full-window listener counts the touches that reach the game.
class HostStage {
public:
    explicit HostStage(DesktopHostOptions options = DesktopHostOptions()) {
        // The counters are shared by the whole process; without the reset a test would start with
        // the calls of the one before.
        javaSideCalls().reset();
        Scene* scene = Scene::create();
        auto* listener = EventListenerTouchOneByOne::create();
        // Returning true claims the touch. The listener sits on the scene itself, so nodes above
        // it are asked first and a touch they swallow is not counted. It captures this, so a
        // HostStage must stay where it was built.
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++gameTouches;
            return true;
        };
        stage.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                       scene);
        stage.run(scene);
        host = std::make_unique<DesktopHost>(options);
        stage.frame();
    }
    // The host goes first, while the stage it works on is still alive.
    ~HostStage() { host.reset(); }

    void tapNode(Node* node) {
        // A failed ASSERT leaves only this helper, not the test that called it: the tap is skipped
        // and the test goes on to its next check.
        ASSERT_NE(node, nullptr);
        const Size& size = node->getContentSize();
        // The middle is taken in the node's own coordinates and then converted, so it is right
        // wherever the node's parents are.
        stage.tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    }
    RewardedVideo* video() const { return host->getRewardedVideo(); }
    bool loaded() {
        return calls()->callStaticBooleanMethod(kRewardedAds, "isRewardedAdLoaded", "()Z");
    }
    void startLoad() { calls()->callStaticVoidMethod(kRewardedAds, "startLoadAds", "()V"); }
    void show() { calls()->callStaticVoidMethod(kRewardedAds, "showReardedAd", "()V"); }

    Stage stage;
    std::unique_ptr<DesktopHost> host;
    int gameTouches = 0;
};

// A file that cannot be opened gives no lines, and the line break after the last entry adds no
// empty one, so the size is the number of entries written.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(HostBridgeTest, AnswersEveryStaticMethodTheGameCalls) {
    HostStage s;
    const struct {
        const char* classPath;
        const char* method;
        const char* signature;
    } methods[] = {
        {kFunctionLibrary, "alert", "(Ljava/lang/String;)V"},
        {kFunctionLibrary, "doRate", "()V"},
        {kFunctionLibrary, "doEventByName", "(Ljava/lang/String;)V"},
        {kFunctionLibrary, "doEventVaule", "(Ljava/lang/String;I)V"},
        {kFunctionLibrary, "doShareImage",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {kFunctionLibrary, "startLoadAds", "()V"},
        {kRewardedAds, "startLoadAds", "()V"},
        {kRewardedAds, "isRewardedAdLoaded", "()Z"},
        {kRewardedAds, "showReardedAd", "()V"},
        {kSocialShare, "feedback", "()V"},
        {"org/stagekit/cpp/SoundNotePlayer", "startPreload", "()V"},
        {"org/stagekit/cpp/SoundNotePlayer", "playSound", "(Ljava/lang/String;)V"},
        {kEngineHelper, "getCurrentCountry", "()Ljava/lang/String;"},
    };
    for (const auto& m : methods)
        EXPECT_TRUE(calls()->hasMethod(m.classPath, m.method, m.signature)) << m.method;

    // Only the host is destroyed here, the stage lives on. The methods must go with the host, or a
    // later call would reach an object that no longer exists.
    s.host.reset();
    for (const auto& m : methods)
        EXPECT_FALSE(calls()->hasMethod(m.classPath, m.method, m.signature)) << m.method;
}

TEST(HostBridgeTest, AnalyticsEventsAreAppendedAsValidJsonLines) {
    HostStage s;
    // The names try what can break a line of JSON: quotes, backslashes, control characters, text
    // beyond ASCII, broken UTF-8 and an empty name. In the broken one 0xff, 0xfe and the cut-off
    // 0xc3 each come back as one replacement character, U+FFFD. The values include a negative one
    // and the largest 32-bit int.
    const struct {
        std::string name;
        bool counted;
        int value;
        std::string expectedName; // as read back
    } events[] = {
        {"song_001_clicks", false, 0, "song_001_clicks"},
        {"level_07_upgrade", true, 7, "level_07_upgrade"},
        {"quote \" and backslash \\", false, 0, "quote \" and backslash \\"},
        {"line\nbreak\ttab\x01\x1f", true, -3, "line\nbreak\ttab\x01\x1f"},
        {"théme_select_日本", false, 0, "théme_select_日本"},
        {"bad \xff\xfe utf8 \xc3", true, 2147483647,
         "bad \xEF\xBF\xBD\xEF\xBF\xBD utf8 \xEF\xBF\xBD"},
        {"", false, 0, ""},
    };
    for (const auto& e : events) {
        if (e.counted)
            calls()->callStaticVoidMethod(kFunctionLibrary, "doEventVaule",
                                          "(Ljava/lang/String;I)V",
                                          {Value(e.name), Value(e.value)});
        else
            calls()->callStaticVoidMethod(kFunctionLibrary, "doEventByName",
                                          "(Ljava/lang/String;)V", {Value(e.name)});
    }

    const std::string path = FileUtils::getInstance()->getWritablePath() + "analytics.log";
    EXPECT_EQ(s.host->getAnalyticsLog().getPath(), path);
    // Read while the host still exists, so each event must reach the file when it is reported, not
    // when the log is closed.
    const std::vector<std::string> lines = readLines(path);
    // A line break written unescaped would split its entry in two and show up here as an extra
    // line.
    ASSERT_EQ(lines.size(), std::size(events));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        rapidjson::Document doc;
        // By default rapidjson lets malformed UTF-8 in strings pass; this flag turns it into a
        // parse error.
        doc.Parse<rapidjson::kParseValidateEncodingFlag>(lines[i].c_str());
        ASSERT_FALSE(doc.HasParseError()) << rapidjson::GetParseError_En(doc.GetParseError());
        ASSERT_TRUE(doc.IsObject());
        ASSERT_TRUE(doc.HasMember("event") && doc["event"].IsString());
        EXPECT_EQ(std::string(doc["event"].GetString(), doc["event"].GetStringLength()),
                  events[i].expectedName);
        ASSERT_TRUE(doc.HasMember("time") && doc["time"].IsString());
        EXPECT_EQ(doc["time"].GetStringLength(), 20u); // 2026-01-31T12:00:00Z
        // An event reported without a number must have no value member at all, rather than a value
        // of 0.
        EXPECT_EQ(doc.HasMember("value"), events[i].counted);
        if (events[i].counted) {
            ASSERT_TRUE(doc["value"].IsInt());
            EXPECT_EQ(doc["value"].GetInt(), events[i].value);
        }
    }
}

TEST(HostBridgeTest, AlertsAndLoggedActionsShowMessagesThatFade) {
    HostStage s;
    calls()->callStaticVoidMethod(kFunctionLibrary, "alert", "(Ljava/lang/String;)V",
                                  {Value("Not enough diamonds")});
    calls()->callStaticVoidMethod(kFunctionLibrary, "doRate", "()V");
    calls()->callStaticVoidMethod(kSocialShare, "feedback", "()V");
    calls()->callStaticVoidMethod(kFunctionLibrary, "doShareImage",
                                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                  {Value("/tmp/shot.png"), Value("My score"), Value("")});
    MessageBoard* board = s.host->getMessageBoard();
    // All four calls come without a frame between them, so the messages share one clock and can be
    // expected to fade together. Four is also as many as the board holds; a fifth would push out
    // the alert.
    const std::vector<std::string> shown = board->getMessages();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "Not enough diamonds");
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_FALSE(shown[i].empty());

    // Still there just before the fade ends, gone after it.
    s.stage.advance(MessageBoard::kShowSeconds + MessageBoard::kFadeSeconds - 0.1f);
    EXPECT_EQ(board->getMessages().size(), 4u);
    s.stage.advance(0.2f);
    EXPECT_TRUE(board->getMessages().empty());
    // The board must drop the nodes as well as the texts, or faded messages would pile up as
    // children.
    EXPECT_EQ(board->getChildrenCount(), 0u);
}

TEST(HostBridgeTest, ASharedPictureIsKeptUnderTheDataFolderAndTheMessageSaysWhere) {
    HostStage s;
    const std::string shot = s.stage.writablePath() + "screenshot.png";
    auto share = [](const std::string& path) {
        calls()->callStaticVoidMethod(kFunctionLibrary, "doShareImage",
                                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                      {Value(path), Value("My score"), Value("")});
    };
    for (const char* picture : {"first", "second"}) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the picture is shared.
        std::ofstream(shot, std::ios::binary) << picture;
        share(shot); // each capture overwrites the last
    }
    // This file was never written. The failed copy must give a message of its own and not claim a
    // saved picture.
    share(s.stage.writablePath() + "missing.png");

    // Copies are numbered from 1 in the order they are shared, and the message gives the full
    // path.
    const std::string kept = s.stage.writablePath() + "shared/picture_";
    EXPECT_EQ(s.host->getMessageBoard()->getMessages(),
              (std::vector<std::string>{"Picture saved to " + kept + "1.png",
                                        "Picture saved to " + kept + "2.png",
                                        "The picture to share could not be saved"}));
    for (const char* n : {"1", "2"}) {
        std::ifstream in(kept + n + ".png", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The first copy must still hold its own bytes after the source was overwritten, so the
        // host has to copy at the time of the call and under a new name.
        EXPECT_EQ(text.str(), n[0] == '1' ? "first" : "second");
    }
}

TEST(HostBridgeTest, AMessageBoardKeepsOnlyTheNewestFew) {
    HostStage s;
    for (int i = 0; i < 7; ++i)
        s.host->showMessage("message " + std::to_string(i));
    const std::vector<std::string> shown = s.host->getMessageBoard()->getMessages();
    ASSERT_EQ(shown.size(), MessageBoard::kMaxMessages);
    // Of the messages 0 to 6 the last four remain, 3 to 6, oldest first; 0, 1 and 2 were dropped
    // to make room.
    EXPECT_EQ(shown.front(), "message 3");
    EXPECT_EQ(shown.back(), "message 6");
}

TEST(HostBridgeTest, VideoIsReadyASecondAfterLoadingStarts) {
    HostStage s;
    // Nothing is loaded until the game asks, and asking does not make a video ready at once.
    EXPECT_FALSE(s.loaded());
    s.startLoad();
    EXPECT_FALSE(s.loaded());
    // The two waits look 0.1 s before and 0.1 s after the load time, so a load that is early or
    // late by more than that fails.
    s.stage.advance(RewardedVideo::kLoadSeconds - 0.1f);
    EXPECT_FALSE(s.loaded());
    s.stage.advance(0.2f);
    EXPECT_TRUE(s.loaded());
}

TEST(HostBridgeTest, VideoReportsViewedAtTheEndOfItsCountdown) {
    HostStage s;
    s.startLoad();
    s.stage.advance(RewardedVideo::kLoadSeconds + 0.1f);
    s.show();
    s.stage.frame();
    EXPECT_TRUE(s.video()->isShowing());
    EXPECT_FALSE(s.loaded()); // shown once

    // Touches belong to the video while it shows.
    s.stage.tap(Vec2(360, 640));
    EXPECT_EQ(s.gameTouches, 0);

    // This stops shortly before the end, where a view must not be reported yet; the next 0.3 s
    // carries the countdown past it.
    s.stage.advance(RewardedVideo::kVideoSeconds - 0.2f);
    EXPECT_TRUE(s.video()->isShowing());
    EXPECT_EQ(javaSideCalls().viewed, 0);
    s.stage.advance(0.3f);
    EXPECT_FALSE(s.video()->isShowing());
    // A video that ran out reports exactly one view and no cancel, so the game gets a single
    // answer for each showing.
    EXPECT_EQ(javaSideCalls().viewed, 1);
    EXPECT_EQ(javaSideCalls().canceled, 0);

    s.stage.tap(Vec2(360, 640));
    // The same tap that the video kept from the game now reaches it, so the video must stop taking
    // touches when it ends.
    EXPECT_EQ(s.gameTouches, 1);
    // The next video loads by itself.
    s.stage.advance(RewardedVideo::kLoadSeconds + 0.1f);
    EXPECT_TRUE(s.loaded());
}

TEST(HostBridgeTest, ClosingTheVideoCancelsItAndAClickReportsWithoutEndingIt) {
    HostStage s;
    s.startLoad();
    s.stage.advance(RewardedVideo::kLoadSeconds + 0.1f);
    s.show();
    s.stage.frame();

    // The click area reports to the Java side but leaves the countdown running, so a click is
    // neither a view nor a cancel.
    s.tapNode(s.video()->getClickArea());
    EXPECT_EQ(javaSideCalls().clicked, 1);
    EXPECT_TRUE(s.video()->isShowing());

    s.stage.advance(1.0f);
    s.tapNode(s.video()->getCloseButton());
    EXPECT_EQ(javaSideCalls().canceled, 1);
    EXPECT_FALSE(s.video()->isShowing());
    // Waiting a full video length after the close shows that the countdown stopped with it;
    // otherwise a view would follow the cancel and the game would get both answers.
    s.stage.advance(RewardedVideo::kVideoSeconds);
    EXPECT_EQ(javaSideCalls().viewed, 0);
    // Both taps, on the click area and on the close button, were kept from the game.
    EXPECT_EQ(s.gameTouches, 0);
}

TEST(HostBridgeTest, WithoutAdsNoVideoLoadsAndAShowIsCancelled) {
    DesktopHostOptions options;
    options.adsAvailable = false;
    HostStage s(options);
    s.startLoad();
    // Three times the usual load time, so this is a video that does not come rather than one that
    // is late.
    s.stage.advance(RewardedVideo::kLoadSeconds * 3);
    EXPECT_FALSE(s.loaded());
    s.show();
    EXPECT_FALSE(s.video()->isShowing());
    // The cancel arrives within the call, with no frame run in between, so a game waiting for the
    // outcome is not left without one.
    EXPECT_EQ(javaSideCalls().canceled, 1);
    EXPECT_EQ(javaSideCalls().viewed, 0);
}

TEST(HostBridgeTest, LocaleGivesTheDeviceLanguageAndCountry) {
    // Encoding and modifier are cut off, a hyphen works like an underscore, and the country is put
    // in capitals. Names that are not a two-letter language, such as C, POSIX or english, fall
    // back to en without a country. A country that is not two letters is dropped while the
    // language stays, so ja_JPN gives ja and an empty country.
    const struct {
        const char* locale;
        const char* language;
        const char* country;
    } cases[] = {
        {"zh_TW.UTF-8", "zh", "TW"}, {"pt-br", "pt", "BR"},
        {"de_DE@euro", "de", "DE"},  {"fr", "fr", ""},
        {"C.UTF-8", "en", ""},       {"POSIX", "en", ""},
        {"english", "en", ""},       {"ja_JPN", "ja", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        DesktopHostOptions options;
        options.locale = c.locale;
        // Each case needs its own host, since the locale is handed over when the host is built.
        HostStage s(options);
        EXPECT_STREQ(Application::getCurrentLanguageCode(), c.language);
        EXPECT_EQ(calls()->callStaticStringMethod(kEngineHelper, "getCurrentCountry",
                                                  "()Ljava/lang/String;"),
                  c.country);
    }
}

TEST(HostBridgeTest, WithoutALocaleOptionLangIsRead) {
    // Set before the host is built, which is when the locale is settled; HostStage then passes
    // options whose locale was left alone.
    setenv("LANG", "ko_KR.UTF-8", 1);
    HostStage s;
    EXPECT_STREQ(Application::getCurrentLanguageCode(), "ko");
    EXPECT_EQ(s.host->getLocale().country, "KR");
}

namespace {

// Every text the node and its children show.
void collectTexts(Node* node, std::vector<std::string>& texts) {
    if (auto* label = dynamic_cast<stagekit::Label*>(node))
        texts.push_back(label->getString());
    // The node's own text comes first, then each child's subtree. Texts are added to what the
    // vector already holds, so a caller that looks twice has to clear it.
    for (Node* child : node->getChildren())
        collectTexts(child, texts);
}

} // namespace

TEST(HostBridgeTest, TheVideoSpeaksTheDevicesLanguage) {
    DesktopHostOptions options;
    options.locale = "ru_RU.UTF-8";
    HostStage s(options);
    s.startLoad();
    s.stage.advance(RewardedVideo::kLoadSeconds + 0.1f);
    s.show();
    s.stage.frame();

    std::vector<std::string> texts;
    collectTexts(s.video(), texts);
    for (const char* expected : {"Видео с наградой", "Подробнее", "Награда через 5 с"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    // The countdown read 5 one frame in and must read 3 two seconds later. Counting a begun second
    // as whole keeps it there; cutting off the fraction could already give 2.
    s.stage.advance(2.0f);
    texts.clear();
    collectTexts(s.video(), texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Награда через 3 с"), texts.end());
}

TEST(RewardedVideoTextsTest, EachOfTheGamesLanguagesHasItsOwnWordsAndOthersGetEnglish) {
    const RewardedVideoTexts& english = RewardedVideoTexts::forLocale(DeviceLocale::parse("en"));
    EXPECT_STREQ(english.title, "Rewarded video");
    EXPECT_EQ(english.countdownFor(5), "Reward in 5 s");
    // Addresses are compared: an unknown language and the C locale both get the English object
    // itself, not a copy with the same words.
    EXPECT_EQ(&RewardedVideoTexts::forLocale(DeviceLocale::parse("xx_YY")), &english);
    EXPECT_EQ(&RewardedVideoTexts::forLocale(DeviceLocale::parse("C")), &english);

    // The set starts with the English title, so the insert below fails for a title that repeats
    // English or a language already seen. Simplified and traditional Chinese therefore need
    // different titles too.
    std::set<std::string> titles{english.title};
    for (const char* locale : {"zh_CN", "zh_TW", "fr_FR", "it_IT", "de_DE", "es_ES", "ru_RU",
                               "ko_KR", "ja_JP", "pt_BR", "ar_EG", "vi_VN"}) {
        SCOPED_TRACE(locale);
        const RewardedVideoTexts& texts =
            RewardedVideoTexts::forLocale(DeviceLocale::parse(locale));
        EXPECT_TRUE(titles.insert(texts.title).second);
        EXPECT_STRNE(texts.learnMore, english.learnMore);
        EXPECT_STRNE(texts.note, english.note);
        // The number has to replace the {n} mark in each language's text; a translation without
        // the mark would lose the number and fail the first check.
        const std::string countdown = texts.countdownFor(12);
        EXPECT_NE(countdown.find("12"), std::string::npos);
        EXPECT_EQ(countdown.find("{n}"), std::string::npos);
    }
    // Hong Kong reads the traditional characters, as Taiwan does.
    EXPECT_STREQ(RewardedVideoTexts::forLocale(DeviceLocale::parse("zh_HK")).title,
                 RewardedVideoTexts::forLocale(DeviceLocale::parse("zh_TW")).title);
}
