#pragma once

#include "stagekit/nodes/Sprite.h"

#include <functional>
#include <vector>

namespace stagekit {
class Label;
class LayerColor;
} // namespace stagekit

class MySprite;
class SongListItem;
class SongRecordModel;
class TopicModel;

// One topic of the home tab: picture, name, description and a button that unfolds the
// topic's songs as song rows sliding out below it, and folds them back. While a slide runs
// (0.2 s) the button ignores taps. The rows only report up: a song's start button reaches the
// select callback, and the owner moves the rows below through the expand callbacks.
class TopicListItem : public stagekit::Sprite {
public:
    // The description's size where it fits.
    static constexpr float kDescriptionFontSize = 28.0f;
    // Wraps the description beside the picture on two lines at the largest size up to
    // `largest` that fits; at the smallest readable size a text still too long ends in "…".
    // Gives the size taken, so that a list can give every topic the same.
    float fitDescription(float largest);
    // Told after a change of language has laid the texts out again.
    void setOnRelocalisedCallback(std::function<void()> callback) {
        _onRelocalised = std::move(callback);
    }
    using SelectCallback = std::function<void(stagekit::Ref* sender, SongRecordModel* record)>;
    using ExpandCallback = std::function<void(stagekit::Ref* sender, float duration)>;
    using ExpandCompletedCallback = std::function<void(stagekit::Ref* sender)>;

    static constexpr float kMoveDuration = 0.2f;
    // The gap between two unfolded song rows, and between the topic and the first.
    static constexpr float kSongGap = 18.0f;
    static constexpr int kSongItemTag = 1;

    // A folded row of `size` showing `topic` (retained; null shows only the background);
    // its song rows will be `itemSize`.
    static TopicListItem* create(TopicModel* topic, const stagekit::Size& size,
                                 const stagekit::Size& itemSize);
    ~TopicListItem() override;

    bool init() override;

    virtual TopicModel* getTopic() const { return _topic; }
    virtual void setTopic(TopicModel* topic);
    virtual float getWidth() const { return _width; }
    virtual void setWidth(float width) { _width = width; }
    virtual float getHeight() const { return _height; }
    virtual void setHeight(float height) { _height = height; }
    virtual const stagekit::Size& getItemSize() const { return _itemSize; }
    virtual void setItemSize(const stagekit::Size& size) { _itemSize = size; }
    virtual bool getIsExpanded() const { return _isExpanded; }
    virtual void setIsExpanded(bool expanded) { _isExpanded = expanded; }

    // Folds or unfolds; ignored while a slide runs.
    void onTopicExpanded(stagekit::Ref* sender);
    // The height the unfolded songs take below the row: songs x (item height + gap).
    float getExpandedSongListHeight() const;
    // Shows the songs' current state (unlocks, stars) in the rows made so far.
    void updateView();
    void onSongItemSelect(stagekit::Ref* sender, SongRecordModel* record);
    void onMovingCompleted(stagekit::Ref* sender);

    void setOnSongSelectCallback(const SelectCallback& callback) { _selectCallback = callback; }
    // Runs when a fold or unfold starts, with the slide's duration.
    void setOnTopicExpandCallback(const ExpandCallback& callback) { _expandCallback = callback; }
    // Runs when a fold or unfold has finished.
    void setOnTopicExpandCompletedCallback(const ExpandCompletedCallback& callback) {
        _expandCompletedCallback = callback;
    }

    bool getIsMoving() const { return _isMoving; }
    // The song rows, in topic order; empty until the first unfolding.
    const std::vector<SongListItem*>& getSongItems() const { return _songItems; }
    MySprite* getExpandButton() const { return _expandButton; }
    stagekit::Label* getNameLabel() const { return _nameLabel; }
    stagekit::Label* getDescriptionLabel() const { return _descriptionLabel; }
    stagekit::LayerColor* getColourStrip() const { return _colourStrip; }

protected:
    TopicListItem();

private:
    void initView();
    void fold();
    void unfold();
    void relocalise();

    std::function<void()> _onRelocalised;
    TopicModel* _topic = nullptr; // retained
    float _width = 0.0f;
    float _height = 0.0f;
    stagekit::Size _itemSize;
    float _textWidth = 0.0f;         // what the name and description may take
    float _descriptionHeight = 0.0f; // down to the fold button; 0: no limit
    bool _isExpanded = false;
    bool _isItemsCreated = false;
    bool _isMoving = false;
    std::vector<SongListItem*> _songItems; // children
    SelectCallback _selectCallback;
    ExpandCallback _expandCallback;
    ExpandCompletedCallback _expandCompletedCallback;
    // Children.
    MySprite* _expandButton = nullptr;
    stagekit::Label* _nameLabel = nullptr;
    stagekit::Label* _descriptionLabel = nullptr;
    stagekit::LayerColor* _colourStrip = nullptr;
};
