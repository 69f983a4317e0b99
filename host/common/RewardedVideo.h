#pragma once

#include "host/common/DeviceLocale.h"

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/Node.h"

#include <functional>
#include <string>

namespace stagekit {
class Label;
class LayerColor;
} // namespace stagekit

// A simulated rewarded video drawn over the whole screen. When videos are available, one is
// ready kLoadSeconds after loading starts. Showing it runs a countdown; its end reports the
// video viewed. The close button cancels it, the advertiser's area reports a click (the video
// goes on). Every touch on screen, and the wheel, belong to the video while it shows. After a
// video the next one starts loading.
class RewardedVideo : public stagekit::Node {
public:
    enum class Outcome { VIEWED, CLICKED, CANCELED };
    using OutcomeCallback = std::function<void(Outcome)>;

    static constexpr float kLoadSeconds = 1.0f;
    static constexpr float kVideoSeconds = 5.0f;

    STAGEKIT_CREATE_FUNC(RewardedVideo)
    bool init() override;

    // Without videos nothing ever loads and a show is cancelled at once.
    void setAvailable(bool available);
    bool isAvailable() const { return _available; }
    void setOutcomeCallback(OutcomeCallback callback) { _outcome = std::move(callback); }
    // The device's locale, whose language the video's texts are in (English by default).
    void setLocale(const DeviceLocale& locale) { _locale = locale; }

    void startLoad();
    bool isLoaded() const { return _loaded; }
    // Shows the loaded video; with none loaded, reports it cancelled.
    void show();
    bool isShowing() const { return isVisible(); }
    float getSecondsLeft() const;

    // What the player taps, for hit tests in world space.
    stagekit::Node* getCloseButton() const { return _closeButton; }
    stagekit::Node* getClickArea() const { return _clickArea; }

    void update(float dt) override;

protected:
    RewardedVideo() = default;

private:
    void build();
    void finish(Outcome outcome);
    void report(Outcome outcome);
    static bool hits(stagekit::Node* node, const stagekit::Vec2& worldPoint);

    bool _available = true;
    bool _loaded = false;
    bool _loading = false;
    float _elapsed = 0.0f;
    OutcomeCallback _outcome;
    DeviceLocale _locale;
    stagekit::Node* _content = nullptr; // rebuilt for the screen size at every show
    stagekit::Node* _closeButton = nullptr;
    stagekit::Node* _clickArea = nullptr;
    stagekit::Label* _countdown = nullptr;
    stagekit::LayerColor* _progress = nullptr;
    float _progressWidth = 0.0f;
};

const char* toString(RewardedVideo::Outcome outcome);
