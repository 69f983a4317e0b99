/*
 * Builds the children of a song row once and refills them each time the row gets a record.
 * create() stores the record, size and index before init(), which draws the background and, given
 * a record, runs buildChildren(). That ends in updateRecord(), which copies the record's state
 * into the children and leaves the button parts to initButtonView(). A row made without a record
 * stays unbuilt until updateRecord() brings one. Start taps go out through the select callback,
 * while likes and listening go straight to the managers.
 */
#include "home/SongListItem.h"

#include "app/CPlatformDelegate.h"
#include "app/Names.h"
#include "data/SongRecordManager.h"
#include "data/SongRecordModel.h"
#include "game/GameSceneLauncher.h"
#include "game/ItemBackground.h"
#include "game/StarsView.h"
#include "guilib/Classes/gui/LikeButton.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "language/CStrinCfg.h"
#include "language/LocalLabel.h"
#include "language/LocalStringFormat.h"
#include "language/MultiLanguageManager.h"
#include "listen/SongListenScene.h"
#include "song/SongManager.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

const stagekit::Vec2 kMiddleLeft(0.0f, 0.5f);
const stagekit::Vec2 kMiddleRight(1.0f, 0.5f);
const stagekit::Color3B kPink(253, 113, 162);
const stagekit::Color3B kGrey(94, 91, 91);
const char* const kLockIcon = "song/icon_lock.png";
const char* const kStarIcon = "song/icon_star.png";
const char* const kCrownIcon = "song/icon_crown.png";
// Four stars and more are crowns.
constexpr int kFirstCrown = 4;
// Positions in the row's own space, with y counted up from the bottom edge. The two line heights
// are fixed and do not scale with _height; in a row 167 high the state icon is centred at 83.5,
// between the lines at 127 and 38.
constexpr float kStateIconX = 70.0f;
constexpr float kTextX = 137.0f;
constexpr float kTopLineY = 127.0f;
constexpr float kBottomLineY = 38.0f;
constexpr float kEdgeMargin = 12.0f;
constexpr float kButtonInset = 22.0f;
constexpr float kTitleSize = 28.0f;
constexpr float kTitleGap = 10.0f;

stagekit::Label* makeLabel(const std::string& text, const std::string& font, float size,
                           const stagekit::Vec2& anchor) {
    stagekit::Label* label = stagekit::Label::createWithTTF(text, font, size);
    if (label)
        label->setAnchorPoint(anchor);
    return label;
}

stagekit::Label* makeLabel(const std::string& text, const std::string& font, float size,
                           const stagekit::Vec2& anchor, const stagekit::Color3B& colour) {
    stagekit::Label* label = makeLabel(text, font, size, anchor);
    if (label)
        label->setTextColor(stagekit::Color4B(colour, 255));
    return label;
}

std::string decimal(int value) {
    return std::to_string(value);
}

// Accepts null because the children of an unbuilt row, and pictures that could not be made, are
// null; the child lists below rely on it.
void show(stagekit::Node* node, bool visible) {
    if (node)
        node->setVisible(visible);
}

} // namespace

SongListItem::SongListItem() {
    stagekit::NotificationCenter::getInstance()->addObserver(
        this, [this](stagekit::Ref*) { relocalise(); }, names::kLanguageNotification);
}

// The observer's lambda captures this, so it must be removed before the row is gone. The release
// pairs with the retain in setRecord().
SongListItem::~SongListItem() {
    stagekit::NotificationCenter::getInstance()->removeObserver(this, names::kLanguageNotification);
    stagekit::safeRelease(_record);
}

SongListItem* SongListItem::create(SongRecordModel* record, const stagekit::Size& size, int index,
                                   bool isListenVisible) {
    auto* item = new (std::nothrow) SongListItem();
    if (item) {
        // All of this must be set before init(), which lays the children out from the width and
        // height and fills them from the record and index.
        item->setRecord(record);
        item->_width = size.width;
        item->_height = size.height;
        item->_index = index;
        item->_isListenVisible = isListenVisible;
    }
    return stagekit::autoreleaseIfInitialised(item,
                                              [](SongListItem* object) { return object->init(); });
}

bool SongListItem::init() {
    if (!stagekit::Sprite::init())
        return false;
    initView();
    return true;
}

void SongListItem::setRecord(SongRecordModel* record) {
    stagekit::assignRetained(_record, record);
}

void SongListItem::initView() {
    // The size alone: a texture rectangle on this untextured sprite would draw a solid block.
    setContentSize(stagekit::Size(_width, _height));
    create_9scale_item_bg(this);
    // Without a record _isBuilt stays false, and the first updateRecord() that brings a record
    // builds the children then.
    if (_record)
        buildChildren();
}

void SongListItem::buildChildren() {
    // Set before the closing updateRecord() call, which would otherwise find the row unbuilt and
    // call back here without end.
    _isBuilt = true;
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    const std::string font = languages->getLanguageFont();
    const float w = _width;
    const float h = _height;

    _stateIcon = stagekit::Sprite::create();
    _stateIcon->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    _stateIcon->setPosition(kStateIconX, h / 2);
    addChild(_stateIcon);

    _indexLabel = makeLabel("", font, 27, kMiddleLeft, kPink);
    _indexLabel->setPosition(15, 145);
    addChild(_indexLabel, 1);

    _titleLabel = makeLabel("", font, kTitleSize, kMiddleLeft, kPink);
    _titleLabel->setPosition(kTextX, kTopLineY);
    addChild(_titleLabel);

    _starsView = StarsView::create("song/star", _record->getStarCount(), 7, true);
    if (_starsView) {
        _starsView->setAnchorPoint(kMiddleLeft);
        _starsView->setPosition(_titleLabel->getPositionX(), kBottomLineY);
        addChild(_starsView);
    }

    if (_isListenVisible) {
        _listenButton = MySprite::createWithSpriteFrameName(
            "song/listen.png", [this](stagekit::Ref* sender) { onListenClick(sender); },
            CLICK_EFFECT_SHRINK);
        if (_listenButton) {
            _listenButton->setTouchAreaSizeScale(1.6f);
            // The touch is not kept from the nodes beneath, so a drag that starts on the button
            // can still scroll a list.
            _listenButton->setIsSwallowTouch(false);
            _listenButton->setPosition(w - 270, kBottomLineY);
            addChild(_listenButton);
        }
    }

    _likeButton =
        LikeButton::create(_record->getIsLiked(), "song/like_enable.png", "song/like_disable.png");
    if (_likeButton) {
        _likeButton->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        _likeButton->setPosition(w - _likeButton->getContentSize().width / 2 - kEdgeMargin,
                                 kTopLineY);
        _likeButton->setIsLikeUpdateCallback(
            [this](stagekit::Ref* sender, bool isLike) { onLikeUpdated(sender, isLike); });
        addChild(_likeButton);
    }

    // Anchored at its right end, so a longer text grows to the left. It shares the corner with the
    // start button; initButtonView() never shows both.
    _unlockLabel = makeLabel("", font, 26, kMiddleRight, kGrey);
    _unlockLabel->setPosition(w - 20, kBottomLineY);
    addChild(_unlockLabel);

    _startButton = MySprite::createWithSpriteFrameName(
        "btn_bg.png", [this](stagekit::Ref* sender) { onStartClick(sender); }, CLICK_EFFECT_SHRINK);
    if (_startButton) {
        _startButton->setIsSwallowTouch(false);
        const stagekit::Size& button = _startButton->getContentSize();
        _startButton->setPosition(w - kEdgeMargin - button.width / 2, kBottomLineY);
        addChild(_startButton);

        // The play text, the diamond with its price and the video icon overlap inside the button;
        // initButtonView() shows at most one of these three sets.
        _playLabel = createLocalLabel("btn_play", 30);
        _playLabel->setPosition(button.width / 2, button.height / 2);
        _startButton->addChild(_playLabel);

        _diamondIcon = stagekit::Sprite::createWithSpriteFrameName("song/unlock_diamond.png");
        if (_diamondIcon) {
            _diamondIcon->setAnchorPoint(kMiddleLeft);
            _diamondIcon->setPosition(kButtonInset, button.height / 2);
            _startButton->addChild(_diamondIcon);
        }

        _priceLabel = makeLabel("", font, 30, kMiddleRight);
        _priceLabel->setPosition(button.width - kButtonInset, button.height / 2);
        _startButton->addChild(_priceLabel);

        _videoIcon = stagekit::Sprite::createWithSpriteFrameName("song/unlock_video.png");
        if (_videoIcon) {
            _videoIcon->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
            _videoIcon->setPosition(button.width / 2, button.height / 2);
            _startButton->addChild(_videoIcon);
        }
    }

    updateRecord(_record, _index);
}

void SongListItem::updateRecord(SongRecordModel* record, int index) {
    setRecord(record);
    _index = index;
    if (!_record) {
        // A row without a song shows its background only.
        for (stagekit::Node* child :
             {static_cast<stagekit::Node*>(_stateIcon), static_cast<stagekit::Node*>(_indexLabel),
              static_cast<stagekit::Node*>(_titleLabel), static_cast<stagekit::Node*>(_starsView),
              static_cast<stagekit::Node*>(_listenButton),
              static_cast<stagekit::Node*>(_likeButton)})
            show(child, false);
        initButtonView();
        return;
    }
    if (!_isBuilt) {
        buildChildren(); // ends by coming back here
        return;
    }
    // Undoes the hiding done for a null record. The number label is left out because its
    // visibility depends on the index.
    for (stagekit::Node* child :
         {static_cast<stagekit::Node*>(_stateIcon), static_cast<stagekit::Node*>(_titleLabel),
          static_cast<stagekit::Node*>(_starsView), static_cast<stagekit::Node*>(_listenButton),
          static_cast<stagekit::Node*>(_likeButton)})
        show(child, true);

    _indexLabel->setString(decimal(index));
    _indexLabel->setVisible(index > 0);

    const bool playable = _record->isAvailableForPlay();
    const int stars = _record->getStarCount();
    // The lock wins over the stars: a song that is not playable shows it whatever its star count.
    // A playable song with 3 stars gets the star, one with 4 the crown.
    _stateIcon->setSpriteFrame(!playable              ? kLockIcon
                               : stars >= kFirstCrown ? kCrownIcon
                                                      : kStarIcon);

    // Each text is written only for its own unlock type and may otherwise be left from an earlier
    // song; initButtonView() hides it in those cases. The price label exists only if the start
    // button does.
    const SONG_UNLOCK_TYPE unlockType = _record->getUnlockType();
    if (unlockType == SONG_UNLOCK_DIAMOND && _priceLabel)
        _priceLabel->setString(decimal(_record->getUnlockVal()));
    if (unlockType == SONG_UNLOCK_LEVEL)
        _unlockLabel->setString(
            formatLocalNumber(getLocalString("home_label_unlock"), _record->getUnlockVal()));

    // Back to full size first, because fitting an earlier long title may have left a smaller font
    // in a reused row.
    _titleLabel->setSystemFontSize(kTitleSize);
    _titleLabel->setString(_record->getTitle());
    // A long title stops short of the like heart.
    const float titleEnd = _likeButton ? _likeButton->getBoundingBox().getMinX() - kTitleGap
                                       : getContentSize().width - kEdgeMargin;
    // The room counts from the title's left edge. In a row 600 wide with an unscaled heart 60
    // wide, the heart begins at 528, the title must end by 518, and from 137 that leaves 381.
    lum_FitLabelWidth(_titleLabel, titleEnd - _titleLabel->getPositionX());
    if (_likeButton)
        _likeButton->updateIsLike(_record->getIsLiked());
    if (_starsView)
        _starsView->updateView(stars);
    initButtonView();
}

// Hides all button parts first and then shows those that apply, so nothing remains from the row's
// former state, such as the price of a song that has since been bought.
void SongListItem::initButtonView() {
    for (stagekit::Node* child :
         {static_cast<stagekit::Node*>(_unlockLabel), static_cast<stagekit::Node*>(_startButton),
          static_cast<stagekit::Node*>(_playLabel), static_cast<stagekit::Node*>(_diamondIcon),
          static_cast<stagekit::Node*>(_priceLabel), static_cast<stagekit::Node*>(_videoIcon)})
        show(child, false);
    if (!_record)
        return;
    // Asked before the unlock type, so a diamond song that is already playable shows the play text
    // and not its price.
    if (_record->isAvailableForPlay()) {
        show(_startButton, true);
        show(_playLabel, true);
        return;
    }
    switch (_record->getUnlockType()) {
    case SONG_UNLOCK_DIAMOND:
        show(_startButton, true);
        show(_diamondIcon, true);
        show(_priceLabel, true);
        break;
    case SONG_UNLOCK_LEVEL:
        show(_unlockLabel, true);
        break;
    case SONG_UNLOCK_VIDEO:
        show(_startButton, true);
        show(_videoIcon, true);
        break;
    case SONG_UNLOCK_FREE:
        break; // always playable
    }
}

// The sender passed on is the row, not the button that was tapped, so the owner can reach the row
// from its callback.
void SongListItem::onStartClick(stagekit::Ref*) {
    if (_selectCallback)
        _selectCallback(this, _record);
}

void SongListItem::onLikeUpdated(stagekit::Ref*, bool isLike) {
    if (!_record)
        return;
    // Both calls are needed: the record feeds the next updateRecord(), and the manager saves the
    // choice under the song's ID.
    _record->setIsLiked(isLike);
    SongRecordManager::getInstance()->saveIsLike(_record->getID(), isLike);
    if (isLike) {
        char name[32];
        // Padded to three digits: ID 7 gives song_007_likes, ID 1234 gives song_1234_likes. The
        // longest int takes 11 characters, so the name needs at most 23 bytes with its terminator
        // and fits the buffer.
        std::snprintf(name, sizeof(name), "song_%03d_likes", _record->getID());
        CPlatformDelegate::getInstance()->doEventByName(name);
    }
}

void SongListItem::onListenClick(stagekit::Ref*) {
    if (!_record)
        return;
    SongManager::getInstance()->playClickEffect();
    // A song without tiles would listen to silence: the row says so and stays.
    if (!SongManager::getInstance()->loadSong(_record->getID()) && !checkCurrentSongPlayable())
        return;
    // The scene is created without being told the song, so loadSong() has to come before the push.
    stagekit::Director::getInstance()->pushScene(SongListenScene::create());
}

// Runs on the language notification, which can arrive before the children exist; hence the null
// checks. A built row may also have lost its record, and its title is then empty.
void SongListItem::relocalise() {
    const std::string font = MultiLanguageManager::getInstance()->getLanguageFont();
    if (_titleLabel) {
        _titleLabel->setSystemFontName(font);
        _titleLabel->setString(_record ? _record->getTitle() : "");
    }
    if (_playLabel) {
        _playLabel->setSystemFontName(font);
        _playLabel->setString(getLocalString("btn_play"));
    }
}
