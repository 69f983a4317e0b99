#include "host/desktop/DesktopHost.h"

#include "app/BridgeCallbacks.h"
#include "app/BridgeMethods.h"
#include "host/desktop/MessageBoard.h"
#include "host/desktop/RewardedVideo.h"

#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/PlatformCall.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

using stagekit::PlatformCall;
using stagekit::Value;

namespace {

std::string arg(const PlatformCall::Args& args, std::size_t i) {
    return i < args.size() ? args[i].asString() : "";
}

void log(const std::string& line) {
    std::printf("[host] %s\n", line.c_str());
    std::fflush(stdout);
}

// A copy of a shared picture under the data folder, "shared/picture_N.png" with the first free
// N, so that the next capture does not overwrite it; empty when it cannot be kept.
std::string keepSharedPicture(const std::string& picture) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (picture.empty() || !fs::is_regular_file(picture, error))
        return "";
    const fs::path folder =
        fs::path(stagekit::FileUtils::getInstance()->getWritablePath()) / "shared";
    fs::create_directories(folder, error);
    for (int n = 1; n <= 9999; ++n) {
        const fs::path target = folder / ("picture_" + std::to_string(n) + ".png");
        if (fs::exists(target, error))
            continue;
        return fs::copy_file(picture, target, error) ? target.string() : "";
    }
    return "";
}

} // namespace

DesktopHost::DesktopHost(const DesktopHostOptions& options)
    : _locale(options.locale.empty() ? DeviceLocale::fromEnvironment()
                                     : DeviceLocale::parse(options.locale)),
      _analytics(options.analyticsPath) {
    stagekit::Application::setCurrentLanguageCode(_locale.language);

    _notes = std::make_unique<NotePlayer>(
        [](const NotePlayer& notes) {
            log("notes preloaded: " + std::to_string(notes.getLoadedFileCount()) +
                " from the package, " + std::to_string(notes.getSynthesisedCount()) +
                " synthesised");
            Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted(nullptr, nullptr);
        },
        options.voices);

    _overlay = stagekit::Node::create();
    _overlay->retain();
    _video = RewardedVideo::create();
    _video->setAvailable(options.adsAvailable);
    _video->setOutcomeCallback([](RewardedVideo::Outcome outcome) {
        log(std::string("rewarded video ") + toString(outcome));
        switch (outcome) {
        case RewardedVideo::Outcome::VIEWED:
            Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(nullptr, nullptr);
            break;
        case RewardedVideo::Outcome::CLICKED:
            Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdClicked(nullptr, nullptr);
            break;
        case RewardedVideo::Outcome::CANCELED:
            Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(nullptr, nullptr);
            break;
        }
    });
    _overlay->addChild(_video, 1);
    _messages = MessageBoard::create();
    _overlay->addChild(_messages, 2);
    stagekit::Director::getInstance()->setNotificationNode(_overlay);

    registerMethods();
}

DesktopHost::~DesktopHost() {
    unregisterMethods();
    if (stagekit::Director::hasInstance() &&
        stagekit::Director::getInstance()->getNotificationNode() == _overlay)
        stagekit::Director::getInstance()->setNotificationNode(nullptr);
    _overlay->release();
    // Waits for the preloading thread before the director it reports to can go.
    _notes.reset();
}

void DesktopHost::showMessage(const std::string& text) {
    log("message: " + text);
    _messages->showMessage(text);
}

void DesktopHost::registerMethods() {
    PlatformCall* calls = PlatformCall::getInstance();
    auto on = [calls](const BridgeMethod& method, PlatformCall::Handler handler) {
        calls->registerMethod(method.classPath, method.method, method.signature,
                              std::move(handler));
    };

    on(bridge::kAlert, [this](const PlatformCall::Args& a) {
        showMessage(arg(a, 0));
        return Value();
    });
    on(bridge::kDoRate, [this](const PlatformCall::Args&) {
        log("action: open the store's rating page");
        _messages->showMessage("Rating page opened (simulated)");
        return Value();
    });
    on(bridge::kFeedback, [this](const PlatformCall::Args&) {
        log("action: open the feedback form");
        _messages->showMessage("Feedback form opened (simulated)");
        return Value();
    });
    on(bridge::kDoShareImage, [this](const PlatformCall::Args& a) {
        log("action: share image \"" + arg(a, 0) + "\" with text \"" + arg(a, 1) + "\" (" +
            arg(a, 2) + ")");
        const std::string kept = keepSharedPicture(arg(a, 0));
        showMessage(kept.empty() ? "The picture to share could not be saved"
                                 : "Picture saved to " + kept);
        return Value();
    });
    on(bridge::kDoEventByName, [this](const PlatformCall::Args& a) {
        _analytics.logEvent(arg(a, 0));
        return Value();
    });
    on(bridge::kDoEventValue, [this](const PlatformCall::Args& a) {
        _analytics.logEvent(arg(a, 0), a.size() > 1 ? a[1].asInt() : 0);
        return Value();
    });
    // The advertisement service needs no preparing here; the videos load on their own call.
    on(bridge::kStartLoadAds, [](const PlatformCall::Args&) { return Value(); });
    on(bridge::kStartLoadRewardedAd, [this](const PlatformCall::Args&) {
        _video->startLoad();
        return Value();
    });
    on(bridge::kIsRewardedAdLoaded,
       [this](const PlatformCall::Args&) { return Value(_video->isLoaded()); });
    on(bridge::kShowRewardedAd, [this](const PlatformCall::Args&) {
        _video->show();
        return Value();
    });
    on(bridge::kStartPreload, [this](const PlatformCall::Args&) {
        _notes->startPreload();
        return Value();
    });
    on(bridge::kPlaySound, [this](const PlatformCall::Args& a) {
        _notes->playSound(arg(a, 0));
        return Value();
    });
    on(bridge::kGetCurrentCountry,
       [this](const PlatformCall::Args&) { return Value(_locale.country); });
    on(bridge::kShowDialog, [this](const PlatformCall::Args& a) {
        showMessage(arg(a, 0) + ": " + arg(a, 1));
        return Value();
    });
}

void DesktopHost::unregisterMethods() {
    for (const BridgeMethod& m : bridge::kAllMethods)
        PlatformCall::getInstance()->unregisterMethod(m.classPath, m.method, m.signature);
}
