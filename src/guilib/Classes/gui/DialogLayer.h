#pragma once

#include "stagekit/nodes/Layer.h"

#include <functional>

namespace stagekit {
class EventListenerTouchOneByOne;
class LayerColor;
} // namespace stagekit

class MySprite;

// The base of the light dialogs: a dim backdrop and listeners that take every touch and every
// turn of the wheel; the subclass builds its panel (the container) and close button (the
// closer) in initView. A tap outside the container closes the dialog 0.1 s later unless that
// is switched off.
class DialogLayer : public stagekit::Layer {
public:
    using Callback = std::function<void(stagekit::Ref* sender)>;

    STAGEKIT_CREATE_FUNC(DialogLayer)
    ~DialogLayer() override;

    bool init() override;
    // Its pictures leave the texture cache once it is gone, unless something else shows them.
    void onExit() override;

    // Builds the container, closer and content; the base builds nothing.
    virtual void initView() {}
    virtual stagekit::Node* getContainer() const { return _container; }
    virtual void setContainer(stagekit::Node* container);
    virtual MySprite* getCloser() const { return _closer; }
    virtual void setCloser(MySprite* closer);
    virtual bool getIsOutsideTouchDismissed() const { return _isOutsideTouchDismissed; }
    virtual void setIsOutsideTouchDismissed(bool dismissed) {
        _isOutsideTouchDismissed = dismissed;
    }
    // Runs the dismiss callback with the dialog as sender, then removes the dialog.
    virtual void onCloseClicked(stagekit::Ref* sender);

    // onCloseClicked after 0.1 s.
    void delayClose();
    void setDismissCallback(const Callback& callback) { _dismissCallback = callback; }
    stagekit::LayerColor* getBackdrop() const { return _backdrop; }

protected:
    DialogLayer() = default;

private:
    bool onTouchBegan(stagekit::Touch* touch);

    stagekit::Node* _container = nullptr; // retained
    MySprite* _closer = nullptr;          // retained
    bool _isOutsideTouchDismissed = true;
    Callback _dismissCallback;
    stagekit::LayerColor* _backdrop = nullptr;                      // a child
    stagekit::EventListenerTouchOneByOne* _touchListener = nullptr; // retained
};
