#pragma once

#include "language/CSingleton.h"
#include "stagekit/base/Geometry.h"

// Screen adaptation: turns the device's frame size into a design resolution based on the
// 720 × 1280 portrait layout the artwork was drawn for, and into the scale that every
// full-screen background applies to cover the design area. One instance, never freed.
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

    // A tall frame keeps the design width and gains height; a wide one keeps the design
    // height and gains width. Reads the frame size of the director's view.
    void initData();
    // Hands the design resolution to the view, fitted whole into the frame. The design
    // resolution has the frame's shape, so no borders show.
    void adpativeScreen();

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
