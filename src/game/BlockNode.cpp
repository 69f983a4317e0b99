/*
 * Builds one tile of the board and runs it from press to release. The block type and the number of
 * cells pick the view in init(): a short note, a long note, a start tile or an error tile. A touch
 * goes through TouchBegin() to TouchBeginImp(), which plays the notes and tells the owner; on a
 * long note updateLongNote() then moves the press mark up on each frame until the tile is complete
 * or let go. Completion, lifting, cancelling and sliding off all end in reportEnd(), which tells
 * the owner once.
 */
#include "game/BlockNode.h"

#include "game/ThemeFrames.h"
#include "guilib/Classes/gui/LumHelpers.h"

#include "app/Names.h"
#include "data/GameData.h"
#include "data/ThemeManager.h"
#include "guilib/Classes/gui/NodeTouchListener.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "song/SongNoteModel.h"

#include "stagekit/actions/ActionInterval.h"
#include "stagekit/base/BlockPool.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

using namespace stagekit;

namespace {

// Patterns with %s go through theme_frames::themed() and change with the theme; the start, loading
// and error pictures are used as they stand.
const char* const kShortFrame = "block_%s.png";
const char* const kPressedFrame = "block_%s_pressed.png";
const char* const kPressTopFrame = "block_%s_long_press_top.png";
const char* const kLongBottomFrame = "block_%s_long_a.png";
const char* const kLongMiddleFrame = "block_%s_long_b.png";
const char* const kLongTopFrame = "block_%s_long_c.png";
const char* const kLightSpotFrame = "block_%s_light_spot.png";
const char* const kStartFrame = "block_start.png";
const char* const kLoadingFrame = "block_start_loading.png";
const char* const kErrorFrame = "block_red.png";
const char* const kScoreDigits = "img/number/game_long_tile_score.png";
const char* const kStartText = "game_start";

// Keys of the scheduled callbacks, so that one can be stopped while the others keep running.
const char* const kLongNoteKey = "long_note";
const char* const kLoadingKey = "loading";
const char* const kPreloadKey = "preload";

// A tile taller than this many cells is cut down: the chart cannot mean it, and the count has to
// stay a sane int.
constexpr float kMaxTilesCount = 1000.0f;
// Rows on the board and the ones made ahead of it, two tiles each at most.
constexpr std::size_t kMostTilesAtOnce = 32;

int tilesCountFor(SongNoteModel* main, BLOCK_TYPE type) {
    if (!main || type != BLOCK_NOTE)
        return 1;
    float length = main->getTileLength();
    // Written as a negation so that a NaN length also ends up as one cell. Longer lengths round
    // up: 2.3 gives 3 cells. The cap is applied before the cast, which would be undefined for a
    // value too large for an int.
    if (!(length > 1.0f))
        return 1; // a tile is at least one cell, or it could never be played
    return static_cast<int>(std::ceil(std::min(length, kMaxTilesCount)));
}

// The share of a tile's width the start text may take, and how far it pulses.
constexpr float kStartTextShare = 0.86f;
constexpr float kStartPulse = 1.2f;

// The start text within `maxWidth`, with room left for a pulse up to `pulse` times its size.
Label* startLabel(float fontSize, float maxWidth, float pulse = 1.0f) {
    Label* label =
        Label::createWithTTF(getLocalString(kStartText),
                             MultiLanguageManager::getInstance()->getLanguageFont(), fontSize);
    label->setTextColor(Color4B::kWhite);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The label is fitted to the width divided by the pulse, so its peak still fits: 86 points at
    // a pulse of 1.2 allow about 71.7 at rest.
    lum_FitLabelWidth(label, maxWidth / pulse);
    return label;
}

} // namespace

BlockNode* BlockNode::create(BLOCK_TYPE type) {
    return autoreleaseIfInitialised(new (std::nothrow) BlockNode(nullptr, {}, type, 1),
                                    [](BlockNode* tile) { return tile->init(); });
}

BlockNode* BlockNode::create(SongNoteModel* main, const std::vector<SongNoteModel*>& second,
                             BLOCK_TYPE type) {
    int tiles = tilesCountFor(main, type);
    return autoreleaseIfInitialised(new (std::nothrow) BlockNode(main, second, type, tiles),
                                    [](BlockNode* tile) { return tile->init(); });
}

BlockNode::BlockNode(SongNoteModel* main, const std::vector<SongNoteModel*>& second,
                     BLOCK_TYPE type, int tilesCount)
    : _mainNote(main), _secondNotes(second.begin(), second.end()), _blockType(type),
      _tilesCount(tilesCount) {
    // The cell size is read once here, and all later layout and hit tests of this tile use these
    // copies.
    GameData* data = GameData::getInstance();
    _unitWidth = data->getBlockUnitWidth();
    _unitHeight = data->getBlockUnitHeight();
}

Texture2D* BlockNode::prepareForRun() {
    for (const char* pattern : {kShortFrame, kPressedFrame, kPressTopFrame, kLongBottomFrame,
                                kLongMiddleFrame, kLongTopFrame, kLightSpotFrame})
        theme_frames::themed(pattern);
    BlockSpot::prepareForRun();
    // Tiles are made and dropped all through a run; blocks for as many as a busy board holds at
    // once are there from the start.
    stagekit::block_pool::stock(sizeof(BlockNode), kMostTilesAtOnce);
    // The stock is counted in blocks of the object's size, so two sprites per tile need twice as
    // many blocks as there are tiles.
    stagekit::block_pool::stock(sizeof(Sprite), 2 * kMostTilesAtOnce); // face and pressed face
    return TextureCache::getInstance()->addImage(kScoreDigits);
}

BlockNode::~BlockNode() {
    // The listener, the observer and the scheduled callbacks all lead back to this object, so they
    // have to be gone before it is. The observer exists only if the tile was built while the notes
    // were still loading.
    removeListener();
    if (_observingPreload)
        NotificationCenter::getInstance()->removeObserver(this, names::kPreloadNotification);
    unscheduleAllCallbacks();
}

bool BlockNode::init() {
    if (!Sprite::init())
        return false;
    if (_tilesCount >= 2)
        _isLongTile = true;
    // Only a start tile listens from the beginning; a note tile reacts to touches only after
    // addListener() has been called on it.
    if (_blockType == BLOCK_START)
        addListener();
    initView();
    return true;
}

// Deliberately does nothing, so a tint set on the tile has no effect; the theme colours go
// straight to the child nodes instead.
void BlockNode::setColor(const Color3B&) {}

void BlockNode::initView() {
    switch (_blockType) {
    case BLOCK_NOTE:
        if (_isLongTile)
            initLongView();
        else
            initShortView();
        break;
    case BLOCK_START:
        initStartView();
        break;
    case BLOCK_ERROR:
        initErrorView();
        break;
    }
}

void BlockNode::addMainSprite(const std::string& frame) {
    _mainSprite = theme_frames::sprite(frame);
    const Size& size = _mainSprite->getContentSize();
    // Width and height are scaled separately, so the picture fills the cell whatever its
    // proportions. Both factors are kept because the press animation of a short tile grows the
    // pressed face to exactly this size.
    _mainScaleX = theme_frames::fill(_unitWidth, size.width);
    _mainScaleY = theme_frames::fill(_unitHeight, size.height);
    _mainSprite->setScale(_mainScaleX, _mainScaleY);
    _mainSprite->setPosition(_unitWidth / 2.0f, _unitHeight / 2.0f);
    addChild(_mainSprite);
}

void BlockNode::initShortView() {
    setContentSize(Size(_unitWidth, _unitHeight));
    addMainSprite(theme_frames::themed(kShortFrame));
    _pressedSprite = theme_frames::sprite(theme_frames::themed(kPressedFrame));
    _pressedSprite->setPosition(_unitWidth / 2.0f, _unitHeight / 2.0f);
    // Starts at 85 percent of the face's scale and hidden; the press shows it and lets it grow to
    // full size while the face fades out.
    _pressedSprite->setScale(_mainScaleX * 0.85f, _mainScaleY * 0.85f);
    _pressedSprite->setOpacity(100);
    _pressedSprite->setVisible(false);
    addChild(_pressedSprite);
}

void BlockNode::initLongView() {
    const float height = _unitHeight * static_cast<float>(_tilesCount);
    setContentSize(Size(_unitWidth, height));
    ThemeManager* themes = ThemeManager::getInstance();

    _pressLayer = LayerColor::create(Color4B(themes->getThemePressColor(), 255), _unitWidth, 1.0f);
    _pressLayer->setPosition(0.0f, 0.0f);
    _pressLayer->setVisible(false);
    // Drawn above the segments, which are added later at the default order 0; the score label and
    // the block spot go above both at 2.
    addChild(_pressLayer, 1);

    _pressTopSprite = theme_frames::sprite(theme_frames::themed(kPressTopFrame));
    const Size& topSize = _pressTopSprite->getContentSize();
    float topScale = theme_frames::fill(_unitWidth + 2.0f, topSize.width * 0.75f);
    _pressTopSprite->setScale(topScale);
    _pressTopSprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    _pressTopSprite->setPosition(_unitWidth / 2.0f, 0.0f);
    _pressTopSprite->setVisible(false);
    // The mark's height on screen. Added to the mark's y it gives the reach, the line that decides
    // when light spots sound and when the tile is complete.
    _pressTopHeight = topSize.height * 0.956f * topScale;
    addChild(_pressTopSprite, 1);

    for (int i = 0; i < _tilesCount; ++i) {
        bool last = i == _tilesCount - 1;
        // Two cells use only the bottom and top pictures; four use bottom, middle, middle, top.
        // changeTheme() repeats this choice and has to stay in step with it.
        const char* pattern = i == 0 ? kLongBottomFrame : last ? kLongTopFrame : kLongMiddleFrame;
        Sprite* segment = theme_frames::sprite(theme_frames::themed(pattern));
        const Size& size = segment->getContentSize();
        // The lower cells reach one point into the next, so no seam shows between them.
        float cellHeight = last ? _unitHeight : _unitHeight + 1.0f;
        segment->setScale(theme_frames::fill(_unitWidth, size.width),
                          theme_frames::fill(cellHeight, size.height));
        segment->setAnchorPoint(Vec2(0.5f, 0.0f));
        segment->setPosition(_unitWidth / 2.0f, static_cast<float>(i) * _unitHeight);
        addChild(segment);
        _segments.push_back(segment);
    }

    // The picture's first glyph stands for '/', and the digits follow it directly in character
    // order, which is why the score text is written as "/4".
    _scoreLabel = Label::createWithCharMap(kScoreDigits, 51, 87, '/');
    if (!_scoreLabel)
        _scoreLabel = Label::create(); // the digits picture is missing: plain text instead
    _scoreLabel->setString("/0");
    _scoreLabel->setColor(themes->getThemeScoreColor());
    _scoreLabel->setOpacity(180);
    _scoreLabel->setScale(0.9f);
    _scoreLabel->setAnchorPoint(Vec2(0.5f, 0.0f));
    _scoreLabel->setPosition(_unitWidth / 2.0f, height + 20.0f);
    _scoreLabel->setVisible(false);
    addChild(_scoreLabel, 2);

    _blockSpot = BlockSpot::create();
    _blockSpot->setPosition(_unitWidth / 2.0f, 0.0f);
    addChild(_blockSpot, 2);

    // One second note needs no spot, since the first one sounds together with the press. Spots
    // mark the later notes that are not empty.
    if (_secondNotes.size() >= 2 && _mainNote) {
        const float beats = static_cast<float>(_mainNote->getNoteBeats());
        float passed = 0.0f;
        for (size_t i = 0; i < _secondNotes.size(); ++i) {
            SongNoteModel* note = _secondNotes[i];
            if (i > 0 && !note->getIsEmpty() && beats > 0.0f) {
                Sprite* spot = theme_frames::sprite(theme_frames::themed(kLightSpotFrame));
                spot->setUserObject(note);
                // Height stands for time: on a 600-high tile of 4 beats, second notes of 1, 1 and
                // 2 beats put spots at 150 and 300. Empty notes get no spot but still add their
                // beats, so the spots after them stay in place.
                spot->setPosition(_unitWidth / 2.0f, passed * height / beats);
                spot->setVisible(false);
                addChild(spot, 1);
                _lightSpots.push_back(spot);
                ++_spotCount;
            }
            passed += static_cast<float>(note->getNoteBeats());
        }
    }
}

void BlockNode::initStartView() {
    _isStartBlock = true;
    setContentSize(Size(_unitWidth, _unitHeight));
    addMainSprite(kStartFrame);

    _startLabel = startLabel(45.0f, _unitWidth * kStartTextShare);
    _startLabel->setPosition(_unitWidth / 2.0f, _unitHeight / 2.0f);
    addChild(_startLabel);

    // With the notes already loaded the text stays centred and neither spinner nor observer is
    // needed.
    if (SongManager::getInstance()->getIsNotesPreloaded())
        return;
    _startLabel->setPositionY(_unitHeight * 0.3f);
    _loadingSprite = theme_frames::sprite(kLoadingFrame);
    _loadingSprite->setPosition(_unitWidth * 0.5f, _unitHeight * 0.6f);
    addChild(_loadingSprite);
    // Fires 1000 times: the first firing and 999 repeats.
    schedule(
        [this](float) {
            // An eighth of a turn every 0.2 seconds, so a full turn takes 1.6 seconds.
            if (_loadingSprite)
                _loadingSprite->setRotation(_loadingSprite->getRotation() - 45.0f);
        },
        0.2f, 999, 0.0f, kLoadingKey);
    _observingPreload = true;
    NotificationCenter::getInstance()->addObserver(
        this, [this](Ref*) { onPreload(); }, names::kPreloadNotification);
}

void BlockNode::onPreload() {
    scheduleOnce(
        [this](float) {
            // Checked again when the delay is over; if the notes are not ready by then, the
            // spinner is left turning. Hiding the spinner is also the sign
            // AutoPlayer::canTapStart() waits for.
            if (!_isStartBlock || !SongManager::getInstance()->getIsNotesPreloaded())
                return;
            if (_startLabel)
                _startLabel->setVisible(true);
            if (_loadingSprite)
                _loadingSprite->setVisible(false);
            unschedule(kLoadingKey);
        },
        0.5f, kPreloadKey);
}

void BlockNode::initErrorView() {
    setContentSize(Size(_unitWidth, _unitHeight));
    addMainSprite(kErrorFrame);
}

void BlockNode::addListener() {
    // A second call keeps the listener in place, so one touch is not handled twice.
    if (_touchListener)
        return;
    _touchListener =
        lum_AddTouchListener(this, true, &BlockNode::TouchBegin, &BlockNode::TouchMoved,
                             &BlockNode::TouchEnded, &BlockNode::TouchCancelled);
}

void BlockNode::removeListener() {
    lum_RemoveTouchListener(this, _touchListener);
}

bool BlockNode::isInHitArea(const Vec2& point) const {
    const Size& size = getContentSize();
    // With 200-high cells, a one-cell note takes presses from y = -100 to 300. The width is not
    // widened, so neighbouring columns do not overlap.
    if (_blockType == BLOCK_NOTE) {
        // Note tiles forgive a finger that lands half a cell short or long.
        return point.x >= 0.0f && point.x <= size.width && point.y >= -_unitHeight / 2.0f &&
               point.y <= size.height + _unitHeight / 2.0f;
    }
    return point.x >= 0.0f && point.x <= size.width && point.y >= 0.0f && point.y <= size.height;
}

bool BlockNode::TouchBegin(Touch* touch, Event*) {
    if (_blockType == BLOCK_ERROR)
        return false;
    // Asks SongManager directly, not the spinner, so the tile can be pressed as soon as the notes
    // are loaded, up to half a second before the spinner goes.
    if (_blockType == BLOCK_START && !SongManager::getInstance()->getIsNotesPreloaded())
        return false;
    Vec2 point = convertTouchToNodeSpace(touch);
    if (!isInHitArea(point))
        return false;
    return TouchBeginImp(point);
}

// Returns true on every path, so a touch inside the hit area is claimed even when nothing is
// played. In the early returns after the first one _touched stays false, and the end of that touch
// then leaves the tile ready for another try.
bool BlockNode::TouchBeginImp(const Vec2& point) {
    if (_touched)
        return true;
    // Asked before any state changes, so a refusal by the owner leaves the tile unplayed.
    if (_touchCheckCallback && !_touchCheckCallback(this))
        return true;
    // A long tile has to be taken near its lower end: with 200-high cells, a press above 320
    // starts nothing.
    if (_isLongTile && point.y > 1.6f * _unitHeight)
        return true;
    _isPlayed = true;
    _touched = true;

    if (_blockType == BLOCK_NOTE) {
        _score += 1;
        if (_isLongTile) {
            pressLongTile(point.y);
        } else {
            _pressedSprite->setVisible(true);
            _pressedSprite->runAction(ScaleTo::create(0.3f, _mainScaleX, _mainScaleY));
            _mainSprite->runAction(FadeOut::create(0.3f));
        }
        // The pair's first-tapped tile plays the pair's first note.
        if (_isHalfBlock && _associateBlock && !_associateBlock->getIsPlayed()) {
            // The two tiles trade notes, so each note still belongs to one tile of the pair and
            // can sound when that tile is tapped.
            SongNoteModel* mine = _mainNote;
            _mainNote = _associateBlock->getMainNote();
            _associateBlock->setMainNote(mine);
        }
        SongManager::getInstance()->playNote(_mainNote, true);
        // The first second note sounds together with the main note; the light spots call up the
        // ones after it.
        if (!_secondNotes.empty())
            onPlaySecondNote(0.0f);
        if (_isLongTile) {
            float reach = _pressTopSprite->getPositionY() + _pressTopHeight;
            // Spots the mark already covers at the moment of the press sound at once.
            // updateLongNote() looks only at spots above the reach, so it would pass them over.
            while (_nextSpotIndex < _spotCount &&
                   reach >= _lightSpots[static_cast<size_t>(_nextSpotIndex)]->getPositionY()) {
                onPlaySecondNote(0.0f);
                _lightSpots[static_cast<size_t>(_nextSpotIndex)]->setVisible(false);
                ++_nextSpotIndex;
            }
            if (_nextSpotIndex >= 1) {
                _blockSpot->setPositionY(reach);
                _blockSpot->startSpot();
            }
            schedule([this](float dt) { updateLongNote(dt); }, kLongNoteKey);
        }
    } else if (_blockType == BLOCK_START) {
        _mainSprite->setOpacity(80);
    }

    // Called after the state is set and the sound is started, so the owner sees the tile as played
    // and touched.
    if (_touchStartCallback)
        _touchStartCallback(this);
    return true;
}

void BlockNode::pressLongTile(float a) {
    const float height = getContentSize().height;
    const float top = _pressTopHeight;
    _pressTopSprite->setVisible(true);
    _pressLayer->setVisible(true);
    float y;
    // Puts the mark's foot 35 percent of its height below the finger, kept inside the tile. With a
    // height of 600 and a mark of 200, a press at 50 gives y = 0, one at 270 gives 200 and one at
    // 475 gives 400.
    if (a < top * 0.35f)
        y = 0.0f;
    else if (a >= height - top * 0.65f)
        y = height - top;
    else
        y = a - top * 0.35f;
    _pressTopSprite->setPositionY(y);
    _pressLayer->changeHeight(y);

    if (_lightSpots.empty())
        return;
    // The spots were laid out for a hold starting at the tile's bottom, so they move up by the
    // height the mark already covers. The lift is capped to keep the last spot inside the tile:
    // with a reach of 400, a height of 600 and the last spot at 450, it is 150.
    float lift = y + top;
    float lastY = _lightSpots.back()->getPositionY();
    if (lift + lastY > height)
        lift = height - lastY;
    for (Sprite* spot : _lightSpots) {
        spot->setPositionY(spot->getPositionY() + lift);
        spot->setVisible(true);
    }
}

void BlockNode::onPlaySecondNote(float) {
    if (_nextSecondNote < _secondNotes.size())
        SongManager::getInstance()->playNote(_secondNotes[_nextSecondNote], false);
    // Counts on even past the end of the list, where the test above makes the call silent.
    ++_nextSecondNote;
}

void BlockNode::updateLongNote(float dt) {
    // The mark is gone once the tile is complete, so there is nothing left to move.
    if (!_pressTopSprite) {
        stopLongNote();
        return;
    }
    const float d = GameData::getInstance()->getBlockMoveSpeed() * dt;
    const float reach = _pressTopSprite->getPositionY() + _pressTopHeight;

    if (_spotCount > 0 && _nextSpotIndex < _spotCount) {
        Sprite* spot = _lightSpots[static_cast<size_t>(_nextSpotIndex)];
        float spotY = spot->getPositionY();
        // Catches the spot the mark will pass in this frame's step: with a reach of 400 and a step
        // of 10, a spot at 405 sounds now and one at 412 on the next frame. After the step the
        // reach is no longer below the spot, so the last one does not sound twice although the
        // index stays on it.
        if (reach < spotY && spotY <= reach + d) {
            onPlaySecondNote(dt);
            spot->setVisible(false);
            if (_nextSpotIndex < _spotCount - 1)
                ++_nextSpotIndex;
            _blockSpot->startSpot();
        }
    }

    // Tested after the spots, so a spot at the very top of the tile still sounds before the tile
    // completes.
    if (reach > getContentSize().height) {
        completeLongTile();
        return;
    }
    // The press mark climbs as fast as the board sinks, so it stays under the finger.
    float y = _pressTopSprite->getPositionY() + d;
    _pressTopSprite->setPositionY(y);
    _blockSpot->setPositionY(y + _pressTopHeight);
    // One point higher than the mark's foot, so no gap shows between the fill and the mark.
    _pressLayer->changeHeight(y + 1.0f);
}

void BlockNode::completeLongTile() {
    _completed = true;
    if (_pressTopSprite) {
        _pressTopSprite->removeFromParent();
        // The parent's reference is gone, so the pointer must not be kept; updateLongNote() takes
        // null as its sign to stop.
        _pressTopSprite = nullptr;
    }
    _pressLayer->changeHeight(getContentSize().height);
    // Comes on top of the point given for the press: a three-cell tile held to the end earns 1 + 3
    // = 4 and shows "/4". The score has to be final before reportEnd(), since the owner can read
    // it in the callback.
    _score += _tilesCount;
    char text[16];
    std::snprintf(text, sizeof text, "/%d", _score);
    _scoreLabel->setString(text);
    _scoreLabel->setVisible(true);
    _scoreLabel->runAction(
        Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.3f), nullptr));
    // The end is reported while the finger is still down; lifting it later calls reportEnd()
    // again, which then does nothing.
    reportEnd();
    stopLongNote();
}

void BlockNode::stopLongNote() {
    unschedule(kLongNoteKey);
}

void BlockNode::reportEnd() {
    if (_endReported || !_touchEndCallback)
        return;
    // Set before the callback runs, so a call that comes back here from inside it is not reported
    // again.
    _endReported = true;
    _touchEndCallback(this);
}

void BlockNode::TouchEnded(Touch*, Event*) {
    // A touch that was claimed but played nothing ends here, and the listener stays for the next
    // attempt.
    if (!_touched)
        return;
    if (_isLongTile && _completed) {
        // A completed tile drops its pictures and leaves only the full-height press layer, made
        // partly transparent.
        for (Sprite* segment : _segments)
            segment->setVisible(false);
        _pressLayer->setOpacity(100);
    }
    reportEnd();
    stopLongNote();
    // A tile is played once, so after its release it takes no more touches.
    removeListener();
}

void BlockNode::TouchCancelled(Touch*, Event*) {
    if (!_touched)
        return;
    reportEnd();
    stopLongNote();
    removeListener();
}

void BlockNode::TouchMoved(Touch* touch, Event*) {
    if (!_touched || isInHitArea(convertTouchToNodeSpace(touch)))
        return;
    // Clears only the touch: _isPlayed stays true, so the tile still counts as played, and a later
    // end of this touch does nothing.
    _touched = false;
    removeListener();
    reportEnd();
    // Sliding off a long tile lets go of it, as lifting the finger does: the hold stops, so the
    // tile keeps the score the board was told.
    stopLongNote();
}

void BlockNode::enableStartMode() {
    if (_blockType == BLOCK_START)
        return;
    _startLabel = startLabel(40.0f, _unitWidth * kStartTextShare, kStartPulse);
    // On a long tile the text sits near the bottom, in the part where a press is accepted.
    _startLabel->setPosition(_unitWidth / 2.0f, _unitHeight * (_isLongTile ? 0.1f : 0.5f));
    addChild(_startLabel, 2);
    // The block type does not change, so a tap on the tile still takes the note path and plays its
    // notes.
    _isStartBlock = true;
    _startLabel->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(0.5f, kStartPulse), ScaleTo::create(0.5f, 1.0f), nullptr)));
}

void BlockNode::changeTheme() {
    // Start and error tiles use pictures that do not depend on the theme.
    if (_blockType != BLOCK_NOTE)
        return;
    if (!_isLongTile) {
        theme_frames::show(_mainSprite, theme_frames::themed(kShortFrame));
        theme_frames::show(_pressedSprite, theme_frames::themed(kPressedFrame));
        return;
    }
    ThemeManager* themes = ThemeManager::getInstance();
    _pressLayer->setColor(themes->getThemePressColor());
    theme_frames::show(_pressTopSprite, theme_frames::themed(kPressTopFrame));
    // Changes the pictures on the existing sprites instead of building new ones, so a tile in the
    // middle of a hold keeps its spots and its progress.
    for (size_t i = 0; i < _segments.size(); ++i) {
        bool last = i + 1 == _segments.size();
        const char* pattern = i == 0 ? kLongBottomFrame : last ? kLongTopFrame : kLongMiddleFrame;
        theme_frames::show(_segments[i], theme_frames::themed(pattern));
    }
    for (Sprite* spot : _lightSpots)
        theme_frames::show(spot, theme_frames::themed(kLightSpotFrame));
    _scoreLabel->setColor(themes->getThemeScoreColor());
    _blockSpot->changeTheme();
}
