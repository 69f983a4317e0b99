#pragma once

#include "host/common/AnalyticsLog.h"
#include "host/common/DeviceLocale.h"

#include <string>

namespace stagekit {
class Node;
}
class MessageBoard;
class RewardedVideo;

// What the phone's Java side does, answered by our own host: every static method the game
// calls through the platform call facility. Alerts show as fading messages (and on stdout),
// rating and feedback as messages of what was opened, analytics events go to the JSON-lines
// log, rewarded videos are simulated by an overlay above every scene, and the locale gives
// the device language and country. Outcomes go back through the game's exported JNI
// callbacks. A host of a platform (desktop, web) adds its note player, its way of sharing a
// picture and what follows a write. Needs the director; one host at a time, destroyed before
// the director.
class BridgeHost {
public:
    virtual ~BridgeHost();
    BridgeHost(const BridgeHost&) = delete;
    BridgeHost& operator=(const BridgeHost&) = delete;

    // On screen for a few seconds, and on stdout.
    void showMessage(const std::string& text);

    MessageBoard* getMessageBoard() const { return _messages; }
    RewardedVideo* getRewardedVideo() const { return _video; }
    AnalyticsLog& getAnalyticsLog() { return _analytics; }
    const DeviceLocale& getLocale() const { return _locale; }
    // The node drawn above every scene.
    stagekit::Node* getOverlay() const { return _overlay; }

    // One line "[host] ..." on stdout.
    static void log(const std::string& line);

protected:
    // Sets the application's language, puts the overlay above every scene and answers the
    // bridge. `analyticsPath` empty puts the log in the writable path.
    BridgeHost(const DeviceLocale& locale, bool adsAvailable, const std::string& analyticsPath);

    // The platform's own answers: the note player's two methods and sharing a picture.
    virtual void startPreload() = 0;
    virtual void playSound(const std::string& path) = 0;
    virtual void shareImage(const std::string& picture, const std::string& text,
                            const std::string& link) = 0;
    // After an analytics event reached the log.
    virtual void onAnalyticsWritten() {}

    // No bridge call reaches this host any more; a platform host calls it first thing in its
    // destructor, so no call finds its note player gone. Safe to call twice.
    void unregisterMethods();

private:
    void registerMethods();

    DeviceLocale _locale;
    AnalyticsLog _analytics;
    stagekit::Node* _overlay = nullptr; // retained
    MessageBoard* _messages = nullptr;
    RewardedVideo* _video = nullptr;
};
