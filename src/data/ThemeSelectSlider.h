#pragma once

#include "data/ThemeModel.h"

#include "stagekit/nodes/Node.h"

#include <functional>

namespace stagekit {
class EventListenerTouchOneByOne;
class ScrollView;
class Sprite;
} // namespace stagekit

class MySprite;

// The theme chooser: a window-wide strip of theme icons in list order, scrolling sideways, with
// a marker on the current theme. Tapping another theme's icon moves the marker there and
// reports the theme; making it current is the owner's. A touch that begins on the strip goes
// no further down.
class ThemeSelectSlider : public stagekit::Node {
public:
    using ThemeCallback = std::function<void(THEME_TYPE)>;

    static constexpr float kIconGap = 4.0f;
    static constexpr float kMargin = 10.0f;

    static ThemeSelectSlider* create();
    ~ThemeSelectSlider() override;
    bool init() override;

    void setOnThemeSliderCallback(const ThemeCallback& callback) { _callback = callback; }
    void setBgVisible(bool visible);

    // Where the icon of list position i is centred, in the scrolling content.
    float iconX(int index) const;

    stagekit::Sprite* getBackground() const { return _background; }
    stagekit::ScrollView* getScrollView() const { return _scrollView; }
    stagekit::Sprite* getMarker() const { return _marker; }
    // The icon of a theme (tagged with its type), or null.
    MySprite* getIcon(THEME_TYPE type) const;

protected:
    ThemeSelectSlider() = default;

private:
    void onIconClicked(MySprite* icon);

    float _iconWidth = 0.0f;
    ThemeCallback _callback;
    stagekit::Sprite* _background = nullptr;                        // child
    stagekit::ScrollView* _scrollView = nullptr;                    // child
    stagekit::Sprite* _marker = nullptr;                            // in the scroll view
    stagekit::EventListenerTouchOneByOne* _touchListener = nullptr; // retained
};
