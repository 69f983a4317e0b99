/*
 * Turns the current song's chart into falling balls and keeps them moving, sounding and being
 * replaced. addNextBlock() draws tiles from the shared SongManager and stacks their slots upwards
 * from _nextBlockTop; updateOne() lowers the balls and that mark by the same distance each frame,
 * plays a ball at the line and drops it once it is finished. When no ball is left, the next song
 * is loaded and reset() builds its board. A song change needs a fixed order: stop listening, load
 * the song, then reset(), which starts listening again after a short delay.
 */
#include "listen/SongListenScene.h"

#include "app/CPlatformDelegate.h"
#include "app/GameConfig.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/SongRecordModel.h"
#include "data/ThemeBackground.h"
#include "game/GameSceneLauncher.h"
#include "guilib/Classes/gui/MySprite.h"
#include "language/LocalLabel.h"
#include "language/MultiLanguageManager.h"
#include "listen/SongListenBall.h"
#include "listen/SongListenVolumeBar.h"
#include "song/SongChapterModel.h"
#include "song/SongManager.h"
#include "song/SongNoteModel.h"

#include "stagekit/base/Random.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/ParticleSystem.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <new>

using stagekit::Director;
using stagekit::Vec2;

namespace {

const stagekit::Color3B kTitleColour(250, 102, 154);
const char* const kBackground = "img/bg_listen.jpg";
const char* const kHeartParticle = "particle/heart.plist";
const char* const kLineFrame = "listen/line.png";
const char* const kBackFrame = "btn_back.png";
const char* const kPlayFrame = "listen/play.png";
const char* const kLastFrame = "listen/last.png";
const char* const kNextFrame = "listen/next.png";
const char* const kPlayTextKey = "btn_play";
const char* const kStartKey = "start_listen";
// startListen() schedules the frame update under this key and stopListen() removes it by the same
// key.
const char* const kUpdateKey = "listen_update";
constexpr float kLineOfWindow = 0.55f;
constexpr float kLineImageDrop = 8.0f;
constexpr float kBackInset = 75.0f;
constexpr float kButtonsOfWindow = 0.16f;
constexpr float kSkipButtonOffset = 220.0f;
constexpr float kTitleAbovePlay = 100.0f;
constexpr float kPlayFontSize = 52.0f;
constexpr float kTitleFontSize = 40.0f;
constexpr int64_t kMillisPerDay = 24LL * 60 * 60 * 1000;

// Local wall-clock time since midnight, without the date: 01:02:03.004 gives 3,723,004.
int64_t timeOfDayMillis() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int64_t millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + millis;
}

// Gives null when the effect cannot be created. The effect removes itself when it ends, so the
// returned pointer must not be kept beyond that.
stagekit::ParticleSystemQuad* addParticle(stagekit::Node* parent, const char* file,
                                          const Vec2& position, int zOrder) {
    stagekit::ParticleSystemQuad* particle = stagekit::ParticleSystemQuad::create(file);
    if (!particle)
        return nullptr;
    particle->setPosition(position);
    particle->setAutoRemoveOnFinish(true);
    parent->addChild(particle, zOrder);
    return particle;
}

// Gives null when the button cannot be created, so a caller that uses the result must check it
// first.
MySprite* addButton(stagekit::Node* parent, const char* frame, const Vec2& position,
                    float touchScale, const MySprite::Callback& callback) {
    MySprite* button = MySprite::createWithSpriteFrameName(frame, callback, CLICK_EFFECT_SHRINK);
    if (!button)
        return nullptr;
    button->setTouchAreaSizeScale(touchScale);
    button->setPosition(position);
    parent->addChild(button);
    return button;
}

} // namespace

SongListenScene* SongListenScene::create() {
    return stagekit::autoreleaseIfInitialised(new (std::nothrow) SongListenScene(),
                                              [](SongListenScene* scene) { return scene->init(); });
}

int64_t SongListenScene::secondsBetween(int64_t enterMillis, int64_t leaveMillis) {
    // From 23:59:59 (86,399,000) to 00:00:01 (1,000) the span is -86,398,000; adding a day gives
    // 2,000, so 2 seconds. Only times of day are known, so full days in between are not counted.
    int64_t span = leaveMillis - enterMillis;
    // The player listened past midnight.
    if (span < 0)
        span += kMillisPerDay;
    return span / 1000;
}

SongListenScene::SongListenScene() : _balls(100) {}

SongListenScene::~SongListenScene() {
    stopListen();
}

bool SongListenScene::init() {
    if (!CSceneEx::init())
        return false;
    GameData* data = GameData::getInstance();
    data->setBlockUnitHeight(kTileUnitHeight);
    data->setBlockUnitWidth(kTileUnitWidth);
    initView();
    return true;
}

void SongListenScene::initView() {
    const stagekit::Size win = Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;
    // The height at which balls sound. The slots are stacked from it, so it has to be set before
    // addBlocks() runs.
    _lineHeight = kLineOfWindow * h;

    if (stagekit::Sprite* background = stagekit::Sprite::create(kBackground)) {
        GameConfig::coverWindow(background);
        background->setPosition(w / 2, h / 2);
        addChild(background, -1);
    }
    addBackgroundParticles(this, w);
    addParticle(this, kHeartParticle, Vec2(0.5f * w, 0.1f * h), 0);

    // The line picture and the volume bars sit 8 below the height that triggers the sound.
    const float lineY = _lineHeight - kLineImageDrop;
    if (stagekit::Sprite* line = stagekit::Sprite::createWithSpriteFrameName(kLineFrame)) {
        line->setPosition(0.5f * w, lineY);
        addChild(line);
    }
    _volumeBar = SongListenVolumeBar::create();
    _volumeBar->setPosition(0, lineY);
    addChild(_volumeBar);

    // The first slot starts one unit above the line, so its ball falls 120 before it sounds.
    _nextBlockTop = _lineHeight + kTileUnitHeight;
    addBlocks();
    updateSpeed();
    scheduleOnce([this](float dt) { startListen(dt); }, kStartDelay, kStartKey);

    auto* listener = stagekit::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](stagekit::Touch*, stagekit::Event*) {
        touchIt();
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // These callbacks capture this scene, and each button is a child of it.
    _backButton = addButton(this, kBackFrame, Vec2(kBackInset, h - kBackInset), 3.0f,
                            [this](stagekit::Ref* sender) { onBackClick(sender); });

    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    const float buttonsY = kButtonsOfWindow * h;
    _playButton = addButton(this, kPlayFrame, Vec2(0.5f * w, buttonsY), 1.0f,
                            [this](stagekit::Ref* sender) { onPlayClick(sender); });
    if (_playButton) {
        const stagekit::Size& size = _playButton->getContentSize();
        stagekit::Label* text = createLocalTitleLabel(kPlayTextKey, kPlayFontSize);
        text->setPosition(size.width / 2, size.height / 2);
        _playButton->addChild(text);
    }
    updatePlayButton();

    _lastButton = addButton(this, kLastFrame, Vec2(0.5f * w - kSkipButtonOffset, buttonsY), 1.5f,
                            [this](stagekit::Ref*) { onSkipClick(false); });
    _nextButton = addButton(this, kNextFrame, Vec2(0.5f * w + kSkipButtonOffset, buttonsY), 1.5f,
                            [this](stagekit::Ref*) { onSkipClick(true); });

    SongModel* song = SongManager::getInstance()->getSong();
    _titleLabel = stagekit::Label::createWithTTF(song ? song->getTitle() : "",
                                                 languages->getLanguageTitleFont(), kTitleFontSize);
    _titleLabel->setAnchorPoint(Vec2::kAnchorMiddle);
    _titleLabel->setPosition(0.5f * w, buttonsY + kTitleAbovePlay);
    _titleLabel->setTextColor(stagekit::Color4B(kTitleColour, 255));
    addChild(_titleLabel);
}

// Runs at the start of a song and again every frame, refilling from the top as the board sinks. In
// a window 1000 high the line is at 550 and the first slot at 670; with tiles of one unit, 12
// slots fit below 2000, the last at 1990. It also stops when addNextBlock() has no usable tile.
void SongListenScene::addBlocks() {
    const float limit = 2.0f * Director::getInstance()->getWinSize().height;
    while (_nextBlockTop < limit) {
        if (!addNextBlock())
            break;
    }
}

bool SongListenScene::addNextBlock() {
    std::vector<SongNoteModel*> secondNotes;
    // Receives the second half of a tile that shares its slot with another; it is used only when
    // the `paired` test below holds.
    SongNoteModel pair;
    SongNoteModel* tile = SongManager::getInstance()->nextTile(secondNotes, pair);
    if (!tile || tile->getNoteNames().empty())
        return false;

    // The lane is chosen before the silence test, and choosing clears the lane marks. A silent
    // tile sets no new ones, so the tile after it may use any lane.
    const int lane = getNextBlockIndex(tile->getNoteNames().front(), true);
    // A slot takes whole units: a length of 0.5 gives 120 and 1.5 gives 240.
    const float height = kTileUnitHeight * std::ceil(tile->getTileLength());
    const bool silent =
        tile->getIsEmpty() && std::all_of(secondNotes.begin(), secondNotes.end(),
                                          [](SongNoteModel* note) { return note->getIsEmpty(); });
    // Silence gets no ball but still takes up its height, otherwise the following notes would
    // sound too early.
    if (silent) {
        _nextBlockTop += height;
        return true;
    }

    if (SongListenBall* ball = SongListenBall::create(tile, secondNotes)) {
        ball->setHeight(height);
        addBall(ball, lane, _nextBlockTop);
    }
    // Two tiles shorter than one unit share a single slot. The first sits at its start and the
    // second halfway up, 60 higher in a slot of 120.
    const bool paired = tile->getTileLength() < 1.0f && pair.getNoteBeats() > 0 &&
                        pair.getTileLength() > 0.0f && pair.getTileLength() < 1.0f;
    if (paired) {
        // The ball keeps its note after this call returns, so it needs a model of its own instead
        // of the local `pair`.
        SongListenBall* half = SongListenBall::create(SongNoteModel::create(pair), {});
        if (half) {
            half->setHeight(height);
            // The second half goes two lanes over, so lane 3 pairs with lane 1. Both lanes are
            // then marked for the next tile to avoid.
            addBall(half, (lane + 2) % kLaneCount, _nextBlockTop + 0.5f * height);
        }
    }
    _nextBlockTop += height;
    return true;
}

// Centres the four lanes on the window: their x offsets from the middle are -135, -45, 45 and 135.
// The lane mark set here is read and cleared by the next getNextBlockIndex() call.
void SongListenScene::addBall(SongListenBall* ball, int lane, float y) {
    const float w = Director::getInstance()->getWinSize().width;
    ball->setPosition(0.5f * w - 1.5f * kTileUnitWidth + lane * kTileUnitWidth, y);
    ball->setScale(lane % 2 == 1 ? kOddLaneScale : kEvenLaneScale);
    addChild(ball);
    _balls.pushBack(ball);
    _laneFlags[static_cast<size_t>(lane)] = 1;
}

// A note index of 5 gives pitch 6 and starts at lane 2. If lane 2 was just used, it is passed over
// and lane 3 is taken; with `opposite`, lane 0 would be barred too. A slot marks at most one lane
// and the one two away, so two lanes stay free.
int SongListenScene::getNextBlockIndex(const std::string& name, bool opposite) {
    const int32_t pitch =
        name.empty() ? stagekit::randomInt() : SongManager::getInstance()->getNoteIndex(name) + 1;
    const int start = pitch % kLaneCount;
    int lane = start;
    for (int step = 0; step < kLaneCount; ++step) {
        const int candidate = (start + step) % kLaneCount;
        const bool taken =
            _laneFlags[static_cast<size_t>(candidate)] ||
            (opposite && _laneFlags[static_cast<size_t>((candidate + 2) % kLaneCount)]);
        if (!taken) {
            lane = candidate;
            break;
        }
    }
    // Only the slot just before counts, so its marks are dropped once the choice is made.
    _laneFlags.fill(0);
    return lane;
}

void SongListenScene::startListen(float) {
    // A second start while listening is ignored, which is why stopListen() must come before any
    // reset().
    if (_isListening)
        return;
    _isListening = true;
    schedule([this](float dt) { updateOne(dt); }, kUpdateKey);
}

// Ends the frame update only; the balls stay where they are until reset() removes them.
void SongListenScene::stopListen() {
    _isListening = false;
    unschedule(kUpdateKey);
}

void SongListenScene::updateOne(float dt) {
    // Speed is in pixels per second, so the fall does not depend on the frame rate.
    const float distance = GameData::getInstance()->getBlockMoveSpeed() * dt;
    // Runs backwards because erase(i) moves the later balls down by one; the indices still to
    // visit are unaffected.
    for (size_t i = _balls.size(); i-- > 0;) {
        SongListenBall* ball = _balls.at(i);
        if (!ball->getIsPlayed()) {
            const float y = ball->getPositionY() - distance;
            // A ball that reaches the line is not moved again. It stays at its last position, less
            // than one frame's fall above the line, and the burst appears there.
            if (y <= _lineHeight) {
                ball->play();
                _volumeBar->sound();
                GameData* data = GameData::getInstance();
                // The burst is optional: without a particle file in GameData the ball just plays.
                if (!data->getParticleDisappearVM().empty()) {
                    auto* burst =
                        stagekit::ParticleSystemQuad::create(data->getParticleDisappearVM());
                    stagekit::SpriteFrame* frame = data->getParticleDisappearFrame();
                    if (burst) {
                        if (frame && frame->getTexture())
                            burst->setDisplayFrame(frame);
                        burst->setPosition(ball->getPosition());
                        burst->setAutoRemoveOnFinish(true);
                        addChild(burst);
                    }
                }
            } else if (y > -ball->getContentSize().height) {
                ball->setPositionY(y);
            }
        } else if (ball->getIsFinished()) {
            ball->removeFromParentAndCleanup(true);
            _balls.erase(i);
        }
    }

    // The mark sinks with the balls, so new slots join on to those already falling without a gap.
    _nextBlockTop -= distance;
    addBlocks();

    // Tested after addBlocks(), so a newly added ball keeps the song going. A played ball stays in
    // the list until its finish delay has passed, which lets the last notes ring out.
    if (_balls.empty()) {
        // The song is over: the next playable one follows.
        const SongRecordModel* next = SongRecordManager::getInstance()->getNextAvailableSong(
            SongManager::getInstance()->getCurSongID(), true);
        if (next) {
            // Without this, _isListening would still be true and the start that reset() schedules
            // would do nothing.
            stopListen();
            SongManager::getInstance()->loadSong(next->getID());
            reset();
        }
    }
}

// Expects listening to be stopped and the new song to be loaded already, since the title, tiles
// and speed are read from SongManager. Old balls go before addBlocks() adds new ones to the same
// list.
void SongListenScene::reset() {
    SongModel* song = SongManager::getInstance()->getSong();
    _titleLabel->setString(song ? song->getTitle() : "");
    updatePlayButton();
    removeAllBalls();
    _nextBlockTop = _lineHeight + kTileUnitHeight;
    addBlocks();
    updateSpeed();
    scheduleOnce([this](float dt) { startListen(dt); }, kStartDelay, kStartKey);
}

void SongListenScene::removeAllBalls() {
    for (SongListenBall* ball : _balls)
        ball->removeFromParentAndCleanup(true);
    _balls.clear();
}

void SongListenScene::updatePlayButton() {
    if (!_playButton)
        return;
    // A song without a record counts as not playable; the button is then grey and disabled.
    const SongRecordModel* record =
        SongRecordManager::getInstance()->getRecord(SongManager::getInstance()->getCurSongID());
    const bool playable = record && record->isAvailableForPlay();
    _playButton->setEnabled(playable);
    _playButton->setColor(playable ? stagekit::Color3B::kWhite : stagekit::Color3B::kGray);
}

void SongListenScene::updateSpeed() {
    SongModel* song = SongManager::getInstance()->getSong();
    SongChapterModel* chapter =
        song && song->getChapterLength() > 0 ? song->getChapter(0) : nullptr;
    if (!chapter)
        return;
    // Two units pass per beat: at 120 BPM the speed is 480 pixels per second, so a 120-pixel unit
    // takes 0.25 s, half a beat.
    GameData::getInstance()->setBlockMoveSpeed(static_cast<float>(chapter->getBPM()) *
                                               kTileUnitHeight * 2.0f / 60.0f);
}

void SongListenScene::onEnter() {
    CSceneEx::onEnter();
    _enterMillis = timeOfDayMillis();
}

// Reports the length of this stay, whichever way the scene is left. The result is below 86,400, so
// it fits an int.
void SongListenScene::onExit() {
    CSceneEx::onExit();
    const int64_t seconds = secondsBetween(_enterMillis, timeOfDayMillis());
    CPlatformDelegate::getInstance()->doEventVaule(kListenTimeEvent, static_cast<int>(seconds));
}

void SongListenScene::onBackClick(stagekit::Ref*) {
    SongManager::getInstance()->playClickEffect();
    Director::getInstance()->popScene();
}

void SongListenScene::onPlayClick(stagekit::Ref*) {
    SongManager::getInstance()->playClickEffect();
    stopListen();
    // Listening has already drawn tiles from the shared SongManager, so it is reset before the
    // game uses it.
    SongManager::getInstance()->reset();
    if (!checkCurrentSongPlayable())
        return;
    Director* director = Director::getInstance();
    // Popping first puts the game in this scene's place on the stack instead of on top of it.
    director->popScene();
    pushGameScene();
}

void SongListenScene::onSkipClick(bool forward) {
    SongManager::getInstance()->playClickEffect();
    stopListen();
    const SongRecordModel* record = SongRecordManager::getInstance()->getNextAvailableSong(
        SongManager::getInstance()->getCurSongID(), forward);
    if (record) {
        // reset() follows even when loading fails, so the view shows whatever song the manager
        // then holds; with none the title is empty.
        if (!SongManager::getInstance()->loadSong(record->getID()))
            checkCurrentSongPlayable();
        reset();
    }
    // The event counts clicks: it is sent even when there was no song to move to.
    CPlatformDelegate::getInstance()->doEventByName(forward ? kNextEvent : kLastEvent);
}
