#pragma once

#include "stagekit/nodes/Sprite.h"

#include <functional>

namespace stagekit {
class Label;
}

class LikeButton;
class MySprite;
class SongRecordModel;
class StarsView;

// One song of a list: its state icon (lock, stars or crown), row number, title, stars, like
// heart, listen button and one start button that means start, buy or watch a video. The row
// only reports a tap on the start button through its select callback; what the tap does is
// the owner's choice. Liking and listening it handles itself. Follows language changes for
// its whole life.
class SongListItem : public stagekit::Sprite {
public:
    using SelectCallback = std::function<void(stagekit::Ref* sender, SongRecordModel* record)>;

    // A row of `size` showing `record` (retained; null shows only the background). An index
    // of 0 hides the row number.
    static SongListItem* create(SongRecordModel* record, const stagekit::Size& size, int index,
                                bool isListenVisible);
    ~SongListItem() override;

    bool init() override;

    virtual SongRecordModel* getRecord() const { return _record; }
    virtual void setRecord(SongRecordModel* record);
    virtual float getWidth() const { return _width; }
    virtual void setWidth(float width) { _width = width; }
    virtual float getHeight() const { return _height; }
    virtual void setHeight(float height) { _height = height; }
    virtual int getIndex() const { return _index; }
    virtual void setIndex(int index) { _index = index; }
    virtual bool getIsListenVisible() const { return _isListenVisible; }
    virtual void setIsListenVisible(bool visible) { _isListenVisible = visible; }

    // Shows another record, or the same one after it changed, in the existing children.
    void updateRecord(SongRecordModel* record, int index);
    // Shows the button children the song's state asks for and hides the others.
    void initButtonView();
    void setSongSelectCallback(const SelectCallback& callback) { _selectCallback = callback; }
    // Runs the select callback with this row and its record.
    void onStartClick(stagekit::Ref* sender);
    // Stores the new liked state of the song.
    void onLikeUpdated(stagekit::Ref* sender, bool isLike);
    // Makes the song current and opens the listening scene.
    void onListenClick(stagekit::Ref* sender);

    // The children; null when the row has no record or a picture is missing.
    stagekit::Sprite* getStateIcon() const { return _stateIcon; }
    stagekit::Label* getIndexLabel() const { return _indexLabel; }
    stagekit::Label* getTitleLabel() const { return _titleLabel; }
    StarsView* getStarsView() const { return _starsView; }
    MySprite* getListenButton() const { return _listenButton; }
    LikeButton* getLikeButton() const { return _likeButton; }
    stagekit::Label* getUnlockLabel() const { return _unlockLabel; }
    MySprite* getStartButton() const { return _startButton; }
    stagekit::Label* getPlayLabel() const { return _playLabel; }
    stagekit::Sprite* getDiamondIcon() const { return _diamondIcon; }
    stagekit::Label* getPriceLabel() const { return _priceLabel; }
    stagekit::Sprite* getVideoIcon() const { return _videoIcon; }

protected:
    SongListItem();

private:
    void initView();
    void buildChildren();
    void relocalise();

    SongRecordModel* _record = nullptr; // retained
    float _width = 0.0f;
    float _height = 0.0f;
    int _index = 0;
    bool _isListenVisible = false;
    bool _isBuilt = false;
    SelectCallback _selectCallback;
    // Children.
    stagekit::Sprite* _stateIcon = nullptr;
    stagekit::Label* _indexLabel = nullptr;
    stagekit::Label* _titleLabel = nullptr;
    StarsView* _starsView = nullptr;
    MySprite* _listenButton = nullptr;
    LikeButton* _likeButton = nullptr;
    stagekit::Label* _unlockLabel = nullptr;
    MySprite* _startButton = nullptr;
    stagekit::Label* _playLabel = nullptr;
    stagekit::Sprite* _diamondIcon = nullptr;
    stagekit::Label* _priceLabel = nullptr;
    stagekit::Sprite* _videoIcon = nullptr;
};
