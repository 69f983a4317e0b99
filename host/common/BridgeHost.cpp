/*
 * Connects the game's platform calls to the host's answers. The constructor builds an overlay
 * holding the simulated video and the message board, hands it to the director and then registers
 * the handlers. A call from the game runs its handler, which logs, shows a message, writes an
 * event or passes the work to a virtual of the platform host; video outcomes travel the other way,
 * through the exported JNI functions. Handlers capture this, so they must be unregistered before
 * the host goes away.
 */
#include "host/common/BridgeHost.h"

#include "bridge/BridgeCallbacks.h"
#include "bridge/BridgeMethods.h"
#include "host/common/MessageBoard.h"
#include "host/common/RewardedVideo.h"

#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/platform/PlatformCall.h"

#include <cstdio>

using stagekit::PlatformCall;
using stagekit::Value;

namespace {

// A missing argument reads as "", so handlers can ask for any index whatever the call passed.
std::string arg(const PlatformCall::Args& args, std::size_t i) {
    return i < args.size() ? args[i].asString() : "";
}

} // namespace

void BridgeHost::log(const std::string& line) {
    std::printf("[host] %s\n", line.c_str());
    // Output to a pipe or file is normally buffered in blocks; flushing makes each line appear at
    // once.
    std::fflush(stdout);
}

BridgeHost::BridgeHost(const DeviceLocale& locale, bool adsAvailable,
                       const std::string& analyticsPath)
    : _locale(locale), _analytics(analyticsPath) {
    stagekit::Application::setCurrentLanguageCode(_locale.language);

    _overlay = stagekit::Node::create();
    // The host's own reference, given back in the destructor, so _overlay is still valid there
    // after the director has let go of it.
    _overlay->retain();
    _video = RewardedVideo::create();
    _video->setLocale(_locale);
    _video->setAvailable(adsAvailable);
    // Captures nothing, as log is static and the callbacks are free functions, so it does not
    // depend on the host's lifetime. There is no Java side here, hence null for both JNI
    // parameters.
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
    // The higher order puts messages in front of a running video.
    _overlay->addChild(_messages, 2);
    stagekit::Director::getInstance()->setNotificationNode(_overlay);

    // Comes last because the handlers use _video and _messages, which must be set before a call
    // can arrive.
    registerMethods();
}

BridgeHost::~BridgeHost() {
    // By now the derived part is gone and the pure virtuals have no implementation to run, so a
    // platform host must already have done this in its own destructor.
    unregisterMethods();
    // The node is taken off only if it is still this overlay; one set by someone else since then
    // stays.
    if (stagekit::Director::hasInstance() &&
        stagekit::Director::getInstance()->getNotificationNode() == _overlay)
        stagekit::Director::getInstance()->setNotificationNode(nullptr);
    _overlay->release();
}

void BridgeHost::showMessage(const std::string& text) {
    log("message: " + text);
    _messages->showMessage(text);
}

void BridgeHost::registerMethods() {
    PlatformCall* calls = PlatformCall::getInstance();
    // Class path, method and signature together identify a handler; unregisterMethods removes it
    // by the same three.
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
        shareImage(arg(a, 0), arg(a, 1), arg(a, 2));
        return Value();
    });
    on(bridge::kDoEventByName, [this](const PlatformCall::Args& a) {
        // The hook runs only after a complete write. The game gets the same empty Value either way
        // and cannot tell the difference.
        if (_analytics.logEvent(arg(a, 0)))
            onAnalyticsWritten();
        return Value();
    });
    on(bridge::kDoEventValue, [this](const PlatformCall::Args& a) {
        // A call without a second argument is still logged, with "value":0.
        if (_analytics.logEvent(arg(a, 0), a.size() > 1 ? a[1].asInt() : 0))
            onAnalyticsWritten();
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
        startPreload();
        return Value();
    });
    on(bridge::kPlaySound, [this](const PlatformCall::Args& a) {
        playSound(arg(a, 0));
        return Value();
    });
    on(bridge::kGetCurrentCountry,
       [this](const PlatformCall::Args&) { return Value(_locale.country); });
    on(bridge::kShowDialog, [this](const PlatformCall::Args& a) {
        showMessage(arg(a, 0) + ": " + arg(a, 1));
        return Value();
    });
}

void BridgeHost::unregisterMethods() {
    // Walks the shared table, not the registrations above, so a method registered there must also
    // be in kAllMethods to be removed here.
    for (const BridgeMethod& m : bridge::kAllMethods)
        PlatformCall::getInstance()->unregisterMethod(m.classPath, m.method, m.signature);
}
