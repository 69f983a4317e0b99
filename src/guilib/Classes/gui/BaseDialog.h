#pragma once

#include "stagekit/nodes/Layer.h"

#include <functional>
#include <string>

namespace stagekit {
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class Sprite;
} // namespace stagekit

class MySprite;

// A whole framed dialog: dim backdrop, panel, optional top picture and title, a close button
// and an optional confirm button. A subclass sets its pictures, title and confirm button
// before the dialog enters the stage and adds its content to the panel afterwards. While on
// stage it takes every touch, and every turn of the wheel, that nothing drawn above it took.
class BaseDialog : public stagekit::Layer {
public:
    using Callback = std::function<void(stagekit::Ref* sender)>;

    static constexpr const char* kDefaultBg = "img/dialog_bg.png";
    static constexpr const char* kCancelImage = "img/dialog_cancel.png";

    STAGEKIT_CREATE_FUNC(BaseDialog)
    ~BaseDialog() override;

    // The panel picture, a frame or file name; empty means the default one.
    virtual const std::string& getBgPNG() const { return _bgPNG; }
    virtual void setBgPNG(const std::string& name) { _bgPNG = name; }
    // Hung from the panel's top edge when set.
    virtual const std::string& getTopBgPNG() const { return _topBgPNG; }
    virtual void setTopBgPNG(const std::string& name) { _topBgPNG = name; }
    virtual stagekit::Sprite* getTitle() const { return _title; }
    virtual void setTitle(stagekit::Sprite* title);
    // Shown only when no title picture is set.
    virtual stagekit::Label* getTitleLabelTTF() const { return _titleLabel; }
    virtual void setTitleLabelTTF(stagekit::Label* label);
    virtual MySprite* getConfirmBtn() const { return _confirmBtn; }
    virtual void setConfirmBtn(MySprite* button);
    // Runs the dismiss callback with the dialog as sender, then removes the dialog.
    virtual void onCancelClick(stagekit::Ref* sender);
    // With a confirm callback: runs it with the dialog as sender and removes the dialog.
    // Without one the dialog stays.
    virtual void onConfirmClick(stagekit::Ref* sender);

    void setConfirmCallback(const Callback& callback) { _confirmCallback = callback; }
    void setDismissCallback(const Callback& callback) { _dismissCallback = callback; }
    bool hasConfirmCallback() const { return static_cast<bool>(_confirmCallback); }

    // Built when the dialog first enters the stage; null before.
    stagekit::Sprite* getPanel() const { return _panel; }
    stagekit::LayerColor* getBackdrop() const { return _backdrop; }
    MySprite* getCloseBtn() const { return _closeBtn; }

    void onEnter() override;
    // Its pictures leave the texture cache once it is gone, unless something else shows them.
    void onExit() override;

protected:
    BaseDialog() = default;
    void initView();

private:
    std::string _bgPNG;
    std::string _topBgPNG;
    stagekit::Sprite* _title = nullptr;     // retained
    stagekit::Label* _titleLabel = nullptr; // retained
    MySprite* _confirmBtn = nullptr;        // retained
    Callback _confirmCallback;
    Callback _dismissCallback;
    stagekit::LayerColor* _backdrop = nullptr;                      // a child
    stagekit::Sprite* _panel = nullptr;                             // a child
    MySprite* _closeBtn = nullptr;                                  // a child of the panel
    stagekit::EventListenerTouchOneByOne* _touchListener = nullptr; // retained
};
