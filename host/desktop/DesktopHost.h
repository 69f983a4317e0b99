#pragma once

#include "host/desktop/AnalyticsLog.h"
#include "host/desktop/DeviceLocale.h"
#include "host/desktop/NotePlayer.h"

#include <memory>
#include <string>

namespace stagekit {
class Node;
}
class MessageBoard;
class RewardedVideo;

struct DesktopHostOptions {
    // Whether rewarded videos can be had (--ads on|off).
    bool adsAvailable = true;
    // A locale name such as "zh_TW" (--lang); empty reads LANG.
    std::string locale;
    int voices = NotePlayer::DEFAULT_VOICES;
    // The analytics log; empty puts "analytics.log" in the writable path.
    std::string analyticsPath;
};

// What the phone's Java side does, on a desktop: answers every static method the game calls
// through the platform call facility. Alerts and logged actions show as fading messages (and
// on stdout), analytics events go to a JSON-lines log, rewarded videos are simulated by an
// overlay above every scene, notes play through the mixer, and the locale gives the device
// language and country. Outcomes go back through the game's exported JNI callbacks.
// Needs the director; one host at a time, destroyed before the director.
class DesktopHost {
public:
    explicit DesktopHost(const DesktopHostOptions& options = DesktopHostOptions());
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // On screen for a few seconds, and on stdout.
    void showMessage(const std::string& text);

    MessageBoard* getMessageBoard() const { return _messages; }
    RewardedVideo* getRewardedVideo() const { return _video; }
    NotePlayer& getNotePlayer() { return *_notes; }
    AnalyticsLog& getAnalyticsLog() { return _analytics; }
    const DeviceLocale& getLocale() const { return _locale; }
    // The node drawn above every scene.
    stagekit::Node* getOverlay() const { return _overlay; }

private:
    void registerMethods();
    void unregisterMethods();

    DeviceLocale _locale;
    AnalyticsLog _analytics;
    std::unique_ptr<NotePlayer> _notes;
    stagekit::Node* _overlay = nullptr; // retained
    MessageBoard* _messages = nullptr;
    RewardedVideo* _video = nullptr;
};
