#pragma once

#include "language/CSingleton.h"
#include "stagekit/base/Geometry.h"

namespace stagekit {
class Node;
}

// Screen adaptation: turns the device's frame size into a design resolution based on the
// 720 × 1280 portrait layout the artwork was drawn for, and into the scale that every
// full-screen background applies to cover the design area. The design area keeps the width of
// 720 and has the frame's shape between 9:16 and 9:21; outside that range it is shown whole and
// centred, and the scenes' backgrounds fill the margins around it. One instance, never freed.
class GameConfig : public CSingletonAccess<GameConfig> {
public:
    // getInstance() creates the instance on first call and computes its values from the
    // current view; `setDesignDeviceSize` must have been called before.

    static void setDesignDeviceSize(const stagekit::Size& size);
    static const stagekit::Size& getDesignDeviceSize();

    virtual ~GameConfig() = default;

    virtual const stagekit::Size& getDesignResolutionSize() const { return _designResolutionSize; }
    virtual void setDesignResolutionSize(const stagekit::Size& size) {
        _designResolutionSize = size;
    }
    virtual float getBgScale() const { return _bgScale; }
    virtual void setBgScale(float scale) { _bgScale = scale; }
    virtual float getDesignWScale() const { return _designWScale; }
    virtual void setDesignWScale(float scale) { _designWScale = scale; }
    virtual float getDesignHScale() const { return _designHScale; }
    virtual void setDesignHScale(float scale) { _designHScale = scale; }

    // A tall frame keeps the design width and gains height, up to 9:21; a wider frame than
    // 9:16 keeps the 720 × 1280 area. Reads the frame size of the director's view.
    void initData();
    // Hands the design resolution to the view, fitted whole into the frame and centred.
    void adpativeScreen();
    // The scale at which a 720 × 1280 background covers the whole window, margins included,
    // at the window's size now.
    float getWindowBgScale() const;
    // Scales a full-screen background, centred on the design area, to cover the window, and
    // keeps it covering when the window is resized.
    static void coverWindow(stagekit::Node* background);
    // Sizes a layer whose parent sits at the design area's origin (a dialog's backdrop) to the
    // whole window, margins included, and keeps it so when the window is resized.
    static void spanWindow(stagekit::Node* layer);

protected:
    friend CSingleton<GameConfig>;
    // Starts with every scale 1.0 and a zero design resolution, then runs initData.
    GameConfig() { initData(); }

private:
    static stagekit::Size s_designDeviceSize;

    stagekit::Size _designResolutionSize;
    float _bgScale = 1.0f;
    float _designWScale = 1.0f;
    float _designHScale = 1.0f;
};
