#pragma once

#include "stagekit/nodes/Sprite.h"

#include <string>

// Three positions showing the stars or crowns a run or a song earned: a count of 0 to 3 is that
// many stars, 4 to 6 is (count - 3) crowns. The frames are "<prefix>_<crown>_<lit>.png".
// Either all three positions show, lit or not, or only the lit ones, centred.
//
// The view draws nothing itself; its opacity (setOpacity, fades) reaches the three stars
// through the cascade, once.
class StarsView : public stagekit::Sprite {
public:
    static constexpr int kMaxCount = 6;

    // Null when the prefix has no unlit star frame ("<prefix>_0_0.png") in the frame cache.
    static StarsView* create(const std::string& prefix, int count, float padding,
                             bool isDisableShow);

    bool init() override;

    virtual int getStarCount() const { return _starCount; }
    // Kept in 0..6.
    virtual void setStarCount(int count);
    virtual float getPaddingX() const { return _paddingX; }
    virtual void setPaddingX(float padding) { _paddingX = padding; }
    virtual const std::string& getImgStarPrefix() const { return _imgStarPrefix; }
    virtual void setImgStarPrefix(const std::string& prefix) { _imgStarPrefix = prefix; }
    // True shows all three positions; false only the lit ones, centred.
    virtual bool getIsDisableShow() const { return _isDisableShow; }
    virtual void setIsDisableShow(bool disableShow) { _isDisableShow = disableShow; }

    // Shows another count (clamped to 0..6).
    void updateView(int count);

    // The position i (0, 1, 2 from the left); its tag is 1 when lit.
    stagekit::Sprite* getStar(int i) const { return _stars[i]; }

protected:
    StarsView() = default;

private:
    // How many positions are lit: stars, or crowns after three stars.
    int litCount() const { return _starCount > 3 ? _starCount - 3 : _starCount; }
    // Written into one kept string: stars and crowns change as a run goes on.
    const std::string& frameName(bool lit) const;
    // Frames, tags and the three-position layout; `centredGap` is the distance between two
    // lit positions shown alone.
    void layOut(float centredGap);

    int _starCount = 0;
    float _paddingX = 0.0f;
    std::string _imgStarPrefix;
    mutable std::string _frameName;
    bool _isDisableShow = false;
    float _starWidth = 0.0f;
    stagekit::Sprite* _stars[3] = {nullptr, nullptr, nullptr}; // children
};
