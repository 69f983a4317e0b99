/*
 * Lays out a topic row and slides its song rows in and out from behind it. The song rows are
 * created at the first unfolding, stay children of the topic row, and are hidden, not destroyed,
 * when folded. A tap sets the moving flag, starts the slides and tells the owner; the end of the
 * slide reaches onMovingCompleted once, which clears the flag and tells the owner again. A change
 * of language sets the texts anew inside the same space, and song selections are passed straight
 * up to the owner.
 */
#include "home/TopicListItem.h"

#include "app/Names.h"
#include "data/TopicModel.h"
#include "game/ItemBackground.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/MySongs.h"
#include "home/SongListItem.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

const stagekit::Vec2 kMiddleLeft(0.0f, 0.5f);
const stagekit::Vec2 kMiddleRight(1.0f, 0.5f);
const stagekit::Vec2 kTopLeft(0.0f, 1.0f);
const stagekit::Color3B kNameColour(250, 102, 154);
const stagekit::Color3B kDescriptionColour(255, 107, 233);
const char* const kFoldedFrame = "topic/btn_not_expand.png";
const char* const kUnfoldedFrame = "topic/btn_expand.png";
constexpr float kTextX = 24.0f;
constexpr float kNameFontSize = 32.0f;
// The description's top below the name's middle, and the lines it may take.
constexpr float kDescriptionTop = 24.0f;
constexpr int kDescriptionLines = 2;
constexpr float kDescriptionGap = 4.0f; // above the fold button
constexpr float kFoldButtonY = 45.0f;
// The share of the picture, from its right, that the texts keep clear of.
constexpr float kPictureCovered = 0.75f;

} // namespace

TopicListItem::TopicListItem() {
    // The lambda holds a plain pointer to this row, so the destructor has to remove it. A
    // notification that arrives before the view exists finds no labels, which relocalise allows
    // for.
    stagekit::NotificationCenter::getInstance()->addObserver(
        this, [this](stagekit::Ref*) { relocalise(); }, names::kLanguageNotification);
}

TopicListItem::~TopicListItem() {
    stagekit::NotificationCenter::getInstance()->removeObserver(this, names::kLanguageNotification);
    stagekit::safeRelease(_topic);
}

TopicListItem* TopicListItem::create(TopicModel* topic, const stagekit::Size& size,
                                     const stagekit::Size& itemSize) {
    auto* item = new (std::nothrow) TopicListItem();
    if (item) {
        // Topic and sizes must be set before init runs, because initView builds everything from
        // them.
        item->setTopic(topic);
        item->_width = size.width;
        item->_height = size.height;
        item->_itemSize = itemSize;
    }
    return stagekit::autoreleaseIfInitialised(item,
                                              [](TopicListItem* object) { return object->init(); });
}

bool TopicListItem::init() {
    if (!stagekit::Sprite::init())
        return false;
    initView();
    return true;
}

void TopicListItem::setTopic(TopicModel* topic) {
    // Swaps the reference and nothing else: texts, picture and song rows already made keep showing
    // the former topic.
    stagekit::assignRetained(_topic, topic);
}

void TopicListItem::initView() {
    const float w = _width;
    const float h = _height;
    // The size alone: a texture rectangle on this untextured sprite would draw a solid block.
    setContentSize(stagekit::Size(w, h));
    create_9scale_item_bg(this);
    if (!_topic)
        return;
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();

    // The texts may run over the picture's faded left edge, not onto its emblem.
    _textWidth = w - kTextX;
    stagekit::Sprite* picture = stagekit::Sprite::create(_topic->getIconPath());
    if (picture) {
        picture->setAnchorPoint(kMiddleRight);
        picture->setPosition(w, h / 2);
        const float pictureHeight = picture->getContentSize().height;
        // Scales the picture to the row's full height; a picture of no height keeps its own scale,
        // since the division would fail.
        if (pictureHeight > 0)
            picture->setScale(h / pictureHeight);
        addChild(picture);
        // Has to follow the scaling, as it counts the width on screen. A row 600 wide with a
        // picture scaled to 200 leaves 600 - 24 - 150 = 426 for the texts.
        _textWidth -= picture->getContentSize().width * picture->getScaleX() * kPictureCovered;
    }

    _nameLabel = stagekit::Label::createWithTTF(_topic->getName(),
                                                languages->getLanguageTitleFont(), kNameFontSize);
    _nameLabel->setAnchorPoint(kMiddleLeft);
    _nameLabel->setTextColor(stagekit::Color4B(kNameColour, 255));
    _nameLabel->setPosition(kTextX, h - 34);
    lum_FitLabelWidth(_nameLabel, _textWidth);
    addChild(_nameLabel);

    _descriptionLabel = stagekit::Label::createWithTTF(
        _topic->getDescriptionStr(), languages->getLanguageFont(), kDescriptionFontSize);
    // Anchored at its top, so extra lines grow downwards and leave the name alone.
    _descriptionLabel->setAnchorPoint(stagekit::Vec2(0.0f, 1.0f));
    _descriptionLabel->setTextColor(stagekit::Color4B(kDescriptionColour, 255));
    _descriptionLabel->setPosition(kTextX, _nameLabel->getPositionY() - kDescriptionTop);
    addChild(_descriptionLabel);

    _expandButton = MySprite::createWithSpriteFrameName(
        kFoldedFrame, [this](stagekit::Ref* sender) { onTopicExpanded(sender); },
        CLICK_EFFECT_SHRINK);
    if (_expandButton) {
        const stagekit::Size& button = _expandButton->getContentSize();
        // The button's left edge lines up with the texts, as its position is that of its centre.
        _expandButton->setPosition(button.width / 2 + kTextX, kFoldButtonY);
        addChild(_expandButton);
        // The space from the description's top down to just above the button. In a row 200 high
        // the top is at 200 - 34 - 24 = 142; with a button 40 high that leaves 142 - 45 - 20 - 4 =
        // 73. Without a button it stays 0, and the height sets no limit.
        _descriptionHeight =
            _descriptionLabel->getPositionY() - kFoldButtonY - button.height / 2 - kDescriptionGap;
        stagekit::Label* count = stagekit::Label::createWithTTF(
            std::to_string(_topic->getSongCount()), languages->getLanguageTitleFont(), 28);
        count->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        count->setPosition(107, button.height / 2);
        _expandButton->addChild(count);
    }
    // Comes after the button, whose height decides how much room the description has.
    fitDescription(kDescriptionFontSize);

    _colourStrip = stagekit::LayerColor::create(stagekit::Color4B(_topic->getBgColor(), 255), w, 1);
    // Makes the position refer to the anchor set next, so the strip's top stays at the row's
    // centre while its height changes.
    _colourStrip->setIgnoreAnchorPointForPosition(false);
    _colourStrip->setAnchorPoint(kTopLeft);
    _colourStrip->setPosition(0, h / 2);
    // The song rows take the orders -1, -2 and so on, so this puts the strip beneath them: with 5
    // songs the last row is at -5 and the strip at -7.
    addChild(_colourStrip, -_topic->getSongCount() - 2);
}

void TopicListItem::onTopicExpanded(stagekit::Ref*) {
    if (_isMoving || !_topic)
        return;
    // Set before the slide starts and cleared by onMovingCompleted alone. Each path through fold
    // and unfold must therefore lead there, or the button would stay dead.
    _isMoving = true;
    if (_isExpanded)
        fold();
    else
        unfold();
    // Called after the state has flipped, so the owner can ask getIsExpanded which way the slide
    // goes, and can move its other rows for the same time.
    if (_expandCallback)
        _expandCallback(this, kMoveDuration);
    SongManager::getInstance()->playClickEffect();
}

void TopicListItem::fold() {
    _isExpanded = false;
    if (_expandButton)
        _expandButton->setSpriteFrame(kFoldedFrame);
    for (std::size_t i = 0; i < _songItems.size(); ++i) {
        SongListItem* item = _songItems[i];
        // Each row returns to the topic's centre, the place from which it first slid out.
        auto* move = stagekit::MoveTo::create(kMoveDuration,
                                              stagekit::Vec2(item->getPositionX(), _height / 2));
        // All rows take equally long, so the last one alone reports the end and the owner hears of
        // it once.
        if (i + 1 == _songItems.size())
            item->runAction(stagekit::Sequence::create(
                move, stagekit::CallFunc::create([this] { onMovingCompleted(this); }), nullptr));
        else
            item->runAction(move);
    }
    // The strip shrinks at once, not along with the rows.
    if (_colourStrip)
        _colourStrip->changeHeight(1);
    // With no rows to carry the report, this row waits out the same time itself, so a topic
    // without songs also becomes tappable again.
    if (_songItems.empty())
        runAction(stagekit::Sequence::create(
            stagekit::DelayTime::create(kMoveDuration),
            stagekit::CallFunc::create([this] { onMovingCompleted(this); }), nullptr));
}

void TopicListItem::unfold() {
    _isExpanded = true;
    if (_expandButton)
        _expandButton->setSpriteFrame(kUnfoldedFrame);
    const stagekit::Vector<SongRecordModel*>& songs = _topic->getSongs();
    // The rows are made on the first unfolding and reused after that; songs added to the topic
    // later get no row here.
    if (!_isItemsCreated) {
        for (std::size_t i = 0; i < songs.size(); ++i) {
            SongListItem* item = SongListItem::create(songs.at(i), _itemSize, 0, true);
            if (!item)
                continue;
            item->setTag(kSongItemTag);
            item->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
            // Starts behind the topic's centre, so the first slide looks like the later ones.
            item->setPosition(_width / 2, _height / 2);
            item->setSongSelectCallback([this](stagekit::Ref* sender, SongRecordModel* record) {
                onSongItemSelect(sender, record);
            });
            MySongs::addEditButton(item, songs.at(i)->getID());
            // Each row lies under the one above it, all under the topic.
            addChild(item, -static_cast<int>(i + 1));
            _songItems.push_back(item);
        }
        _isItemsCreated = true;
    }
    const float pitch = _itemSize.height + kSongGap;
    // The first row's top lies one gap below the topic's bottom.
    const float firstOffset = (_height - _itemSize.height) / 2;
    float lastY = _height / 2;
    for (std::size_t i = 0; i < _songItems.size(); ++i) {
        SongListItem* item = _songItems[i];
        // Undoes the hiding done at the end of the last fold.
        item->setVisible(true);
        // Measured from the topic's centre for each row. After the loop it holds the last row's
        // centre, which sets the strip's length: with the sizes above and two songs, 100 + 216 =
        // 316.
        lastY = _height / 2 - static_cast<float>(i + 1) * pitch - firstOffset;
        auto* move =
            stagekit::MoveTo::create(kMoveDuration, stagekit::Vec2(item->getPositionX(), lastY));
        if (i + 1 == _songItems.size())
            item->runAction(stagekit::Sequence::create(
                move, stagekit::CallFunc::create([this] { onMovingCompleted(this); }), nullptr));
        else
            item->runAction(move);
    }
    // The strip hangs from the topic's centre down to the last row's centre; the rows
    // cover the rest of it.
    if (_colourStrip && !_songItems.empty())
        _colourStrip->changeHeight(_height / 2 - lastY);
    if (_songItems.empty())
        runAction(stagekit::Sequence::create(
            stagekit::DelayTime::create(kMoveDuration),
            stagekit::CallFunc::create([this] { onMovingCompleted(this); }), nullptr));
}

void TopicListItem::onMovingCompleted(stagekit::Ref*) {
    // Cleared before the owner is told, so its callback may already start the next fold or unfold.
    _isMoving = false;
    // The rows are hidden only now so that they stay in view while sliding in.
    if (!_isExpanded) {
        for (SongListItem* item : _songItems)
            item->setVisible(false);
    }
    if (_expandCompletedCallback)
        _expandCompletedCallback(this);
}

float TopicListItem::getExpandedSongListHeight() const {
    if (!_topic)
        return 0.0f;
    // Counts the topic's songs and not the rows made, so the answer is the same while folded and
    // before the first unfolding. Five songs 120 high take 5 * 138 = 690.
    return static_cast<float>(_topic->getSongs().size()) * (_itemSize.height + kSongGap);
}

void TopicListItem::updateView() {
    // Before the first unfolding there is nothing to refresh.
    if (!_isItemsCreated || !_topic)
        return;
    const stagekit::Vector<SongRecordModel*>& songs = _topic->getSongs();
    // Bounded by both lists, as the topic may hold more or fewer songs by now than there are rows.
    for (std::size_t i = 0; i < _songItems.size() && i < songs.size(); ++i)
        _songItems[i]->updateRecord(songs.at(i), 0);
}

void TopicListItem::onSongItemSelect(stagekit::Ref* sender, SongRecordModel* record) {
    if (_selectCallback)
        _selectCallback(sender, record);
}

float TopicListItem::fitDescription(float largest) {
    // Hands the given size back, so a row without a description doesn't lower a size shared by a
    // list.
    if (!_descriptionLabel || !_topic)
        return largest;
    // Wrapped beside the picture; a longer text takes a smaller size rather than a third line.
    _descriptionLabel->setString(_topic->getDescriptionStr());
    // The width is fixed and the height left open, so the label's measured height is what the
    // wrapped text really needs.
    _descriptionLabel->setDimensions(_textWidth, 0.0f);
    auto tooBig = [this] {
        return _descriptionLabel->getStringNumLines() > kDescriptionLines ||
               (_descriptionHeight > 0.0f &&
                _descriptionLabel->getContentSize().height > _descriptionHeight);
    };
    // A start below the smallest readable size is raised to it.
    float size = std::max(largest, kLabelSizeFloor);
    _descriptionLabel->setSystemFontSize(size);
    while (tooBig() && size > kLabelSizeFloor) {
        // Goes down one point at a time from 28 to 27, 26 and so on; the clamp keeps the last step
        // from passing the floor.
        size = std::max(kLabelSizeFloor, size - 1.0f);
        _descriptionLabel->setSystemFontSize(size);
    }
    // Still too big here means the floor size was not enough, so the text itself is cut.
    if (tooBig()) {
        const float lines = static_cast<float>(kDescriptionLines);
        const float room =
            _descriptionHeight > 0.0f
                ? std::min(_descriptionHeight, _descriptionLabel->getLineHeight() * lines)
                : _descriptionLabel->getLineHeight() * lines;
        lum_EllipsizeLabel(_descriptionLabel, _textWidth, room + 0.5f);
    }
    return size;
}

void TopicListItem::relocalise() {
    if (!_topic)
        return;
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    if (_nameLabel) {
        _nameLabel->setSystemFontName(languages->getLanguageTitleFont());
        // Returns to the full size first, so the fit starts from 32 and not from a size that
        // suited the previous language.
        _nameLabel->setSystemFontSize(kNameFontSize);
        _nameLabel->setString(_topic->getName());
        lum_FitLabelWidth(_nameLabel, _textWidth);
    }
    if (_descriptionLabel) {
        // The font has to change before the fit, which measures the text in it.
        _descriptionLabel->setSystemFontName(languages->getLanguageFont());
        fitDescription(kDescriptionFontSize);
    }
    // Comes last, when both texts are settled. The description has just been fitted from its full
    // size again, so an owner that gives its rows a common size must do so anew here.
    if (_onRelocalised)
        _onRelocalised();
}
