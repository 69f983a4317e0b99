#include "host/web/WebHost.h"

#include "app/BridgeCallbacks.h"
#include "app/BridgeMethods.h"
#include "host/desktop/MessageBoard.h"
#include "host/desktop/RewardedVideo.h"

#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/platform/PlatformCall.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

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

// The browser's language as a string the caller frees.
EM_JS(char*, webHostBrowserLanguage, (), {
    var language = (typeof navigator != 'undefined' && navigator.language) || '';
    var size = lengthBytesUTF8(language) + 1;
    var out = _malloc(size);
    stringToUTF8(language, out, size);
    return out;
});

} // namespace

std::string WebHost::browserLanguage() {
    char* language = webHostBrowserLanguage();
    std::string result = language ? language : "";
    std::free(language);
    return result;
}

WebHost::WebHost(const WebHostOptions& options)
    : _options(options),
      _locale(DeviceLocale::parse(options.locale.empty() ? browserLanguage() : options.locale)) {
    stagekit::Application::setCurrentLanguageCode(_locale.language);

    _notes = std::make_unique<WebNotePlayer>([](const WebNotePlayer&) {
        log("notes preloaded");
        Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted(nullptr, nullptr);
    });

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

WebHost::~WebHost() {
    unregisterMethods();
    if (stagekit::Director::hasInstance() &&
        stagekit::Director::getInstance()->getNotificationNode() == _overlay)
        stagekit::Director::getInstance()->setNotificationNode(nullptr);
    _overlay->release();
    _notes.reset();
}

void WebHost::showMessage(const std::string& text) {
    log("message: " + text);
    _messages->showMessage(text);
}

void WebHost::registerMethods() {
    PlatformCall* calls = PlatformCall::getInstance();
    auto on = [calls](const BridgeMethod& method, PlatformCall::Handler handler) {
        calls->registerMethod(method.classPath, method.method, method.signature,
                              std::move(handler));
    };
    auto written = [this] {
        if (_options.onWritten)
            _options.onWritten();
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
        showMessage("Sharing opened (simulated)");
        return Value();
    });
    on(bridge::kDoEventByName, [this, written](const PlatformCall::Args& a) {
        if (_analytics.logEvent(arg(a, 0)))
            written();
        return Value();
    });
    on(bridge::kDoEventValue, [this, written](const PlatformCall::Args& a) {
        if (_analytics.logEvent(arg(a, 0), a.size() > 1 ? a[1].asInt() : 0))
            written();
        return Value();
    });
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

void WebHost::unregisterMethods() {
    for (const BridgeMethod& m : bridge::kAllMethods)
        PlatformCall::getInstance()->unregisterMethod(m.classPath, m.method, m.signature);
}
