#pragma once

#include "host/desktop/AnalyticsLog.h"
#include "host/desktop/DeviceLocale.h"
#include "host/web/WebNotePlayer.h"

#include <functional>
#include <memory>
#include <string>

namespace stagekit {
class Node;
}
class MessageBoard;
class RewardedVideo;

struct WebHostOptions {
    bool adsAvailable = true;
    // A locale name such as "zh-TW"; empty reads the browser's language.
    std::string locale;
    // Called after the host wrote into the writable path (the analytics log), so the page can
    // copy it into the browser's storage.
    std::function<void()> onWritten;
};

// What the phone's Java side does, in a browser page: answers every static method the game
// calls through the platform call facility, as the desktop host does. Alerts and the rating,
// feedback and share actions show as fading messages (and on the console), analytics events
// go to the JSON-lines log in the writable path (the browser's IndexedDB), rewarded videos are
// the desktop's simulated overlay, notes play through WebAudio, and the browser's language
// gives the device language and country. Needs the director; one host at a time.
class WebHost {
public:
    explicit WebHost(const WebHostOptions& options = WebHostOptions());
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void showMessage(const std::string& text);

    MessageBoard* getMessageBoard() const { return _messages; }
    RewardedVideo* getRewardedVideo() const { return _video; }
    WebNotePlayer& getNotePlayer() { return *_notes; }
    const DeviceLocale& getLocale() const { return _locale; }
    stagekit::Node* getOverlay() const { return _overlay; }

    // The browser's preferred language ("fr-FR"), "" when it does not say.
    static std::string browserLanguage();

private:
    void registerMethods();
    void unregisterMethods();

    WebHostOptions _options;
    DeviceLocale _locale;
    AnalyticsLog _analytics;
    std::unique_ptr<WebNotePlayer> _notes;
    stagekit::Node* _overlay = nullptr; // retained
    MessageBoard* _messages = nullptr;
    RewardedVideo* _video = nullptr;
};
