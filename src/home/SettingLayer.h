#pragma once

#include "guilib/Classes/gui/BaseLayer.h"

#include <memory>

namespace stagekit {
class Label;
class ScrollView;
class Sprite;
} // namespace stagekit

class MySprite;

// The settings tab of the home scene: a vertical list of five rows, each one tap target: the
// colour theme (opens the theme selection), five free diamonds for a rewarded video, rating
// (opens the rate dialog), the interface language (opens the language selection) and the sound
// switch. Its texts follow every language change for its whole life.
class SettingLayer : public BaseLayer {
public:
    // The tab starts under the top bar, this tall.
    static constexpr float kTopBarHeight = 90.0f;
    static constexpr float kThemeRowHeight = 223.0f;
    static constexpr float kRowHeight = 140.0f;
    // Above every row.
    static constexpr float kRowGap = 17.0f;
    // Room for the menu bar below the last row.
    static constexpr float kBottomRoom = 130.0f;
    static constexpr int kVideoReward = 5;
    static constexpr float kRewardDelay = 1.0f;
    // The timer of doAniAfterVideo.
    static constexpr const char* kVideoRewardKey = "video_reward";

    STAGEKIT_CREATE_FUNC(SettingLayer)
    ~SettingLayer() override;

    void initView() override;

    void onThemeClicked(stagekit::Ref* sender);
    // Shows a rewarded video, or tells that none is ready; no click sound.
    void onVideoClicked(stagekit::Ref* sender);
    void onRateClicked(stagekit::Ref* sender);
    void onLanguageClicked(stagekit::Ref* sender);
    void onSoundClicked(stagekit::Ref* sender);
    // The part of the video reward that waits a second: the coin sound and the top bar.
    void doAniAfterVideo(float dt);
    void onLanguageNotified();

    float getViewHeight() const { return _viewHeight; }
    float getContentHeight() const { return _contentHeight; }
    stagekit::ScrollView* getScrollView() const { return _scrollView; }
    MySprite* getThemeRow() const { return _themeRow; }
    MySprite* getVideoRow() const { return _videoRow; }
    MySprite* getRateRow() const { return _rateRow; }
    MySprite* getLanguageRow() const { return _languageRow; }
    MySprite* getSoundRow() const { return _soundRow; }
    stagekit::Label* getThemeTitle() const { return _themeTitle; }
    stagekit::Label* getThemeButtonLabel() const { return _themeButtonLabel; }
    stagekit::Label* getRateTitle() const { return _rateTitle; }
    stagekit::Label* getRateButtonLabel() const { return _rateButtonLabel; }
    stagekit::Label* getLanguageTitle() const { return _languageTitle; }
    stagekit::Label* getLanguageName() const { return _languageName; }
    stagekit::Label* getSoundTitle() const { return _soundTitle; }
    stagekit::Label* getSoundStateLabel() const { return _soundStateLabel; }
    stagekit::Sprite* getSoundIcon() const { return _soundIcon; }
    stagekit::Sprite* getRewardPicture() const { return _rewardPicture; }

protected:
    SettingLayer();

private:
    // A row of `height` on the shared row background, tapped through `callback`.
    MySprite* createRow(float height, void (SettingLayer::*callback)(stagekit::Ref*));
    // The row's picture at the left, as tall as the row.
    void addRowIcon(MySprite* row, const char* frame, const stagekit::Vec2& anchor);
    stagekit::Label* addRowText(MySprite* row, const std::string& text, float size,
                                const stagekit::Vec2& anchor, const stagekit::Vec2& position);
    // The button picture at the row's right with `text` on it; the label on the picture.
    stagekit::Label* addRowButton(MySprite* row, const std::string& text);
    // The state label and icon of the sound switch as it is now.
    void showSoundState();

    float _viewHeight = 0.0f;
    float _contentHeight = 0.0f;
    float _rowWidth = 0.0f;
    stagekit::ScrollView* _scrollView = nullptr; // children from here on
    MySprite* _themeRow = nullptr;
    MySprite* _videoRow = nullptr;
    MySprite* _rateRow = nullptr;
    MySprite* _languageRow = nullptr;
    MySprite* _soundRow = nullptr;
    stagekit::Label* _themeTitle = nullptr;
    stagekit::Label* _themeButtonLabel = nullptr;
    stagekit::Label* _rateTitle = nullptr;
    stagekit::Label* _rateButtonLabel = nullptr;
    stagekit::Label* _languageTitle = nullptr;
    stagekit::Label* _languageName = nullptr;
    stagekit::Label* _soundTitle = nullptr;
    stagekit::Label* _soundStateLabel = nullptr;
    stagekit::Sprite* _soundIcon = nullptr;
    stagekit::Sprite* _rewardPicture = nullptr;
    // False once the tab is destroyed; the reward waiting in the video bridge checks it.
    std::shared_ptr<bool> _alive;
};
