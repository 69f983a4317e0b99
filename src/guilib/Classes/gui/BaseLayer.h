#pragma once

#include "stagekit/nodes/Layer.h"

// The base of the home scene's tab pages. Each page builds its view in initView and the home
// scene keeps track of which page is shown.
class BaseLayer : public stagekit::Layer {
public:
    // Runs the layer's initialisation, then initView.
    bool init() override;

    virtual void initView() = 0;
    virtual bool getIsShow() const { return _isShow; }
    virtual void setIsShow(bool show) { _isShow = show; }

protected:
    BaseLayer() = default;

private:
    bool _isShow = false;
};
