#pragma once

#include "stagekit/nodes/Sprite.h"

#include <functional>
#include <string>

namespace stagekit {
class EventListenerTouchOneByOne;
class Touch;
class Event;
} // namespace stagekit

// The press effect of a MySprite.
enum EClickEffect {
    CLICK_EFFECT_NONE = 0,
    // Grey (166, 166, 166) while pressed, white again on release. The colour cascades, so a
    // button's label and the children of a row darken with it.
    CLICK_EFFECT_GRAY = 1,
    // 0.95 times the scale at touch-down while pressed, animated both ways in 0.05 s.
    CLICK_EFFECT_SHRINK = 2,
    // 1.05 times the scale at touch-down while pressed, animated both ways in 0.05 s.
    CLICK_EFFECT_ENLARGE = 3,
};

// The button of the whole interface: a sprite that takes a touch inside a hit rectangle
// centred on its content, shows a press effect, and runs its callback 0.05 s after a finger
// lifted inside it. It plays no sound itself. The touch listener exists only while the
// sprite is on stage.
class MySprite : public stagekit::Sprite {
public:
    using Callback = std::function<void(stagekit::Ref* sender)>;
    using TouchCheckCallback = std::function<bool(stagekit::Ref* sender)>;
    using TouchOnCallback = std::function<void(stagekit::Ref* sender, const stagekit::Vec2& world)>;

    // From an image file; a file that cannot be loaded gives a sprite without picture and a
    // zero touch area. Null only when the sprite cannot be initialised at all.
    static MySprite* create(const std::string& fileName, const Callback& callback,
                            EClickEffect effect);
    // Null when the frame is not in the sprite-frame cache.
    static MySprite* createWithSpriteFrameName(const std::string& frameName,
                                               const Callback& callback, EClickEffect effect);
    // Without picture (nothing is drawn): a hit zone, or a row drawn by its children.
    static MySprite* createEmpty(const stagekit::Size& size, const Callback& callback,
                                 EClickEffect effect);

    bool init() override;
    ~MySprite() override;

    virtual EClickEffect getClickEffect() const { return _clickEffect; }
    virtual void setClickEffect(EClickEffect effect) { _clickEffect = effect; }
    virtual const stagekit::Size& getTouchAreaSize() const { return _touchAreaSize; }
    virtual void setTouchAreaSize(const stagekit::Size& size) { _touchAreaSize = size; }
    // In a list that scrolls (swallowing off): true when a vertical drag cancels the click,
    // false when a horizontal one does.
    virtual bool getIsSwallowVertical() const { return _isSwallowVertical; }
    virtual void setIsSwallowVertical(bool vertical) { _isSwallowVertical = vertical; }
    // True keeps the press effect after a completed click; a cancelled touch still undoes it.
    virtual bool getIsTouchEndRestoreDisable() const { return _isTouchEndRestoreDisable; }
    virtual void setIsTouchEndRestoreDisable(bool disable) { _isTouchEndRestoreDisable = disable; }

    // The touch area as the content size times the factors.
    void setTouchAreaSizeScale(float scale) { setTouchAreaSizeScale(scale, scale); }
    void setTouchAreaSizeScale(float scaleX, float scaleY);

    void setCallback(const Callback& callback) { _callback = callback; }
    // Runs when a drag leaves the touch area.
    void setOnCancelCallback(const Callback& callback) { _cancelCallback = callback; }
    // Asked at touch-down; false refuses the touch.
    void setTouchCheckCallback(const TouchCheckCallback& callback) {
        _touchCheckCallback = callback;
    }
    // Runs at touch-down with the touch position in world coordinates.
    void setTouchOnCallback(const TouchOnCallback& callback) { _touchOnCallback = callback; }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // A hidden button is disabled as well; showing it enables it again.
    void setVisible(bool visible) override;
    // Applied at once when the listener exists.
    void setIsSwallowTouch(bool swallow);
    bool getIsSwallowTouch() const { return _isSwallowTouch; }

    // Undoes the press effect.
    void restoreOrigin();
    // Runs the callback with this sprite as sender when enabled and a callback is set.
    void activate(float dt);

    // The hit rectangle in the sprite's own coordinates.
    stagekit::Rect getTouchRect() const;

    void onEnter() override;
    void onExit() override;

protected:
    MySprite() = default;
    // Constructs, runs `init(object)`, autoreleases; null when `init` fails.
    template <typename Init> static MySprite* make(Init init);
    // The creators' common ending: anchor in the middle, touch area, callback, effect.
    void setUp(const Callback& callback, EClickEffect effect);

private:
    bool onTouchBegan(stagekit::Touch* touch, stagekit::Event* event);
    void onTouchMoved(stagekit::Touch* touch, stagekit::Event* event);
    void onTouchEnded(stagekit::Touch* touch, stagekit::Event* event);
    void onTouchCancelled(stagekit::Touch* touch, stagekit::Event* event);
    bool hits(const stagekit::Vec2& point) const;
    void applyEffect();
    void removeTouchListener();

    EClickEffect _clickEffect = CLICK_EFFECT_NONE;
    stagekit::Size _touchAreaSize;
    bool _enabled = true;
    bool _isSwallowTouch = true;
    bool _isSwallowVertical = true;
    bool _isTouchEndRestoreDisable = false;
    bool _cancelled = false;
    float _savedScaleX = 1.0f;
    float _savedScaleY = 1.0f;
    stagekit::Vec2 _touchDownPoint;
    Callback _callback;
    Callback _cancelCallback;
    TouchCheckCallback _touchCheckCallback;
    TouchOnCallback _touchOnCallback;
    stagekit::EventListenerTouchOneByOne* _touchListener = nullptr; // retained while on stage
};

// A button from a sprite-frame name or an image file name, the frame cache tried first, with
// the grey press effect; its node name is `name`. Null for an empty name or a failed creation.
MySprite* lum_CreateMySprite(const std::string& name, const MySprite::Callback& callback);
