#pragma once

#include "stagekit/nodes/Sprite.h"

#include <functional>
#include <string>

namespace stagekit {
class EventListenerTouchOneByOne;
class Touch;
class Event;
} // namespace stagekit

// A heart that is liked or not; each completed tap toggles it. Its hit zone is twice its size,
// centred on it, and its listener never swallows, so the row it sits in still scrolls and
// takes taps. Un-liking plays the click sound.
class LikeButton : public stagekit::Sprite {
public:
    using UpdateCallback = std::function<void(stagekit::Ref* sender, bool isLike)>;

    // Null when the frame for the starting state is not in the sprite-frame cache.
    static LikeButton* create(bool isLike, const std::string& likeFrame,
                              const std::string& notLikedFrame);
    ~LikeButton() override;

    bool init() override;

    virtual const std::string& getLikeStr() const { return _likeStr; }
    virtual void setLikeStr(const std::string& frame) { _likeStr = frame; }
    virtual const std::string& getLikeDisableStr() const { return _likeDisableStr; }
    virtual void setLikeDisableStr(const std::string& frame) { _likeDisableStr = frame; }
    virtual bool getIsLike() const { return _isLike; }
    virtual void setIsLike(bool isLike) { _isLike = isLike; }

    // Sets the state and shows its frame; the update callback does not run.
    void updateIsLike(bool isLike);
    // Runs after each toggle by a tap.
    void setIsLikeUpdateCallback(const UpdateCallback& callback) { _updateCallback = callback; }

protected:
    LikeButton() = default;

private:
    bool onTouchBegan(stagekit::Touch* touch, stagekit::Event* event);
    void onTouchMoved(stagekit::Touch* touch, stagekit::Event* event);
    void onTouchEnded(stagekit::Touch* touch, stagekit::Event* event);
    stagekit::Rect hitRect() const;
    const std::string& frameFor(bool isLike) const { return isLike ? _likeStr : _likeDisableStr; }

    std::string _likeStr;
    std::string _likeDisableStr;
    bool _isLike = false;
    bool _cancelled = false;
    stagekit::Vec2 _touchDownPoint;
    UpdateCallback _updateCallback;
    stagekit::EventListenerTouchOneByOne* _touchListener = nullptr; // retained
};
