#pragma once

#include <functional>

#include "language/CSingleton.h"

// Rewarded videos of the Java side. The screen that asks for a video stores what to do when it
// was viewed, clicked or cancelled; the Java side reports the outcome through the exported
// callbacks ("bridge/BridgeCallbacks.h"), which hand it to the main thread.
class CAdsDelegate : public CSingletonAccess<CAdsDelegate> {
public:
    using Callback = std::function<void()>;

    void startLoadAds();
    bool isRewardedAdLoaded();
    // Marks the asking screen active, then shows the video.
    void showReardedAd();

    // Each is kept until its owner clears (null) or replaces it.
    void setViewedCallback(Callback callback) { _viewed = std::move(callback); }
    void setClickedCallback(Callback callback) { _clicked = std::move(callback); }
    void setCanceledCallback(Callback callback) { _canceled = std::move(callback); }
    bool hasViewedCallback() const { return static_cast<bool>(_viewed); }
    bool hasClickedCallback() const { return static_cast<bool>(_clicked); }
    bool hasCanceledCallback() const { return static_cast<bool>(_canceled); }

    bool getIsCurrentSceneActive() const { return _isCurrentSceneActive; }
    void setIsCurrentSceneActive(bool active) { _isCurrentSceneActive = active; }

    // The outcome of a video, on the main thread: runs the stored function, if any.
    void onRewardedAdViewed();
    void onRewardedAdClicked();
    void onRewardedAdCanceled();

private:
    friend CSingleton<CAdsDelegate>;
    CAdsDelegate() = default;
    // A copy runs, so the function may clear or replace itself.
    static void run(const Callback& callback);

    Callback _viewed;
    Callback _clicked;
    Callback _canceled;
    bool _isCurrentSceneActive = false;
};
