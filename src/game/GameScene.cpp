/*
 * Plays one run of a song, from the start tile to the result screen. initView() builds the board
 * and the nodes around it, and from then on the board's callbacks drive the scene: they clear the
 * start screen, count the score and light the stars. A lost board leads to a GameReliveDialog
 * while revives are left and can be paid for, otherwise to gameOver(), which books the score and
 * the diamonds and puts the result in this scene's place. A rewarded video may end after the scene
 * is gone, so its callbacks reach the scene through the shared _videoReport.
 */
#include "game/GameScene.h"

#include "app/CAdsDelegate.h"
#include "app/CPlatformDelegate.h"
#include "app/Names.h"
#include "data/DailyTaskManager.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/ThemeBackground.h"
#include "data/ThemeManager.h"
#include "data/ThemeSelectSlider.h"
#include "game/BlockNode.h"
#include "game/BlockRow.h"
#include "game/GameOverScene.h"
#include "game/StarsView.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "song/SongKeyboardManager.h"
#include "song/SongManager.h"
#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

using stagekit::Color3B;
using stagekit::Color4B;
using stagekit::Size;
using stagekit::Vec2;

namespace {

const char* const kScoreDigits = "fonts/num_game_score.png";
constexpr int kScoreDigitWidth = 48;
constexpr int kScoreDigitHeight = 70;
constexpr float kScoreY = 0.94f;
constexpr float kScoreYIPhoneX = 0.93f;
const char* const kBackFrame = "btn_back.png";
constexpr float kBackX = 75.0f;
constexpr float kBackTouchScale = 3.0f;
const char* const kStarPrefix = "game/star";
constexpr float kStarPadding = 10.0f;
constexpr float kStarsY = 0.88f;
const char* const kTipsPicture = "img/tips_bg.png";
// Heights as shares of the screen's: at 1.3 the panel waits above the top edge, and showTips()
// slides it down.
constexpr float kTipsHiddenY = 1.3f;
constexpr float kTipsShownY = 0.93f;
// Taken off the panel's width and height as a whole, which leaves 15 on each side of the text box.
constexpr float kTipsInset = 30.0f;
// The panel's note icon and the margin beside it; the gap to the score above.
constexpr float kTipsIconRoom = 70.0f;
constexpr float kTipsScoreGap = 12.0f;
// Between the theme picker and the best score's line above it.
constexpr float kInfoLineGap = 10.0f;
// The pause hint's text keeps clear of the panel's note and sparkle at its two ends.
constexpr float kPauseHintSideInset = 70.0f;
constexpr float kPauseHintFontSize = 32.0f;
constexpr float kPauseHintGap = 24.0f;
// Its top edge at most this far up the screen, under the stars.
constexpr float kPauseHintTopY = 0.82f;
const Color3B kTipsColour(32, 180, 242);
const char* const kInfoBackground = "img/game_songinfo_bg.png";
const char* const kSongIcon = "song_info/song_icon.png";
const char* const kRecordIcon = "song_info/record_icon.png";
constexpr float kInfoFontSize = 35.0f;
const Color3B kTitleColour(104, 29, 26);
const Color3B kBestColour(252, 117, 160);
const char* const kReliveEvent = "video_ads_relive";
const char* const kKeyboardGuideName = "keyboard_tips";

// Action tags, so that a new pop or slide replaces the one still running.
constexpr int kScorePopTag = 1;
constexpr int kCrownsTag = 2;
constexpr int kTipsTag = 3;

stagekit::Label* makeInfoLabel(const std::string& text, const Color3B& colour) {
    stagekit::Label* label = stagekit::Label::createWithTTF(
        text, MultiLanguageManager::getInstance()->getLanguageFont(), kInfoFontSize);
    label->setTextColor(Color4B(colour, 255));
    // The position is the text's left end, so the title and the score start in one column whatever
    // their length.
    label->setAnchorPoint(Vec2(0.0f, 0.5f));
    return label;
}

} // namespace

GameScene* GameScene::create() {
    return stagekit::autoreleaseIfInitialised(new (std::nothrow) GameScene(),
                                              [](GameScene* scene) { return scene->init(); });
}

GameScene::GameScene() : _videoReport(std::make_shared<VideoReport>()) {
    // The video callbacks hold this shared report and not the scene. The destructor sets the
    // pointer in it to null, which is how a late callback learns that the scene is gone.
    _videoReport->scene = this;
    // The observer captures `this`, so the destructor has to remove it under the same name.
    stagekit::NotificationCenter::getInstance()->addObserver(
        this, [this](stagekit::Ref*) { pauseRun(); }, names::kPauseNotification);
}

GameScene::~GameScene() {
    _videoReport->scene = nullptr;
    stagekit::NotificationCenter::getInstance()->removeObserver(this, names::kPauseNotification);
    // Drops the delayed video outcomes too; their functions hold a plain pointer to this scene.
    unscheduleAllCallbacks();
    // Still held here when the endless tip was never shown; showTips() sets it to null when it
    // hands the label on.
    stagekit::safeRelease(_endlessTip);
}

void GameScene::onEnter() {
    CSceneEx::onEnter();
    // One play per scene: coming back on stage goes on with the same run.
    if (_isViewBuilt)
        return;
    _isViewBuilt = true;
    SongRecordManager::getInstance()->startGamePlay(SongManager::getInstance()->getCurSongID());
    initView();
}

void GameScene::onExit() {
    // The viewed callback in showReliveVideo() reads this flag and does not revive the board while
    // it is false.
    CAdsDelegate::getInstance()->setIsCurrentSceneActive(false);
    CSceneEx::onExit();
}

void GameScene::initView() {
    const Size win = stagekit::Director::getInstance()->getWinSize();
    // May be null. The run is then played without the song panel, star progress or a revive offer,
    // and gameOver() leaves without a result.
    _songRecord =
        SongRecordManager::getInstance()->getRecord(SongManager::getInstance()->getCurSongID());

    _background = createThemeBackground();
    addChild(_background, -1);

    _board = BlocksLayer::create(static_cast<int>(win.width), static_cast<int>(win.height), 4, 4);
    if (_board) {
        _board->setGameProgressCallback(
            [this](BlocksLayer* sender) { onTilesProgressing(sender); });
        _board->setScoredCallback(
            [this](BlocksLayer* sender, int total) { onScoreIncreasing(sender, total); });
        _board->setGameOverCallback([this](BlocksLayer* sender) { onGameOver(sender); });
        _board->setGameStartCallback([this](BlocksLayer* sender) { onGameStart(sender); });
        _board->setGameChangeCallback(
            [this](BlocksLayer* sender, EGAME_MODE mode) { onGameModeChanged(sender, mode); });
        addChild(_board);
    }

    addBackgroundParticles(this, win.width);

    // The back button takes this height too, so it stays level with the score.
    const float scoreY =
        win.height *
        (CPlatformDelegate::getInstance()->isDeviceIPhoneX() ? kScoreYIPhoneX : kScoreY);
    _scoreLabel =
        stagekit::Label::createWithCharMap(kScoreDigits, kScoreDigitWidth, kScoreDigitHeight, '0');
    if (_scoreLabel) {
        _scoreLabel->setString("0");
        _scoreLabel->setColor(Color3B::kWhite);
        _scoreLabel->setAnchorPoint(Vec2::kAnchorMiddle);
        _scoreLabel->setPosition(win.width * 0.5f, scoreY);
        addChild(_scoreLabel, 1);
    }

    _backButton = MySprite::createWithSpriteFrameName(
        kBackFrame, [this](stagekit::Ref*) { onkeyBack(); }, CLICK_EFFECT_SHRINK);
    if (_backButton) {
        _backButton->setTouchAreaSizeScale(kBackTouchScale);
        _backButton->setPosition(kBackX, scoreY);
        addChild(_backButton, 1);
    }

    _starsView = StarsView::create(kStarPrefix, 0, kStarPadding, false);
    if (_starsView) {
        _starsView->setIsDisableShow(false);
        _starsView->setPosition(win.width * 0.5f, win.height * kStarsY);
        addChild(_starsView, 2);
    }

    // Made before the endless tip, because makeTipLabel() measures this panel and returns null
    // without it.
    _tipsPanel = lum_CreateSprite(kTipsPicture);
    _tipsPanel->setPosition(win.width * 0.5f, win.height * kTipsHiddenY);
    addChild(_tipsPanel, 2);
    // Laid out now and kept for later. No parent holds the label yet, so it needs a reference of
    // its own to outlive this frame; showTips() or the destructor gives that back.
    _endlessTip = makeTipLabel(kEndlessTip, kEndlessTipFontSize);
    stagekit::safeRetain(_endlessTip);

    // The height of one row of the board; a quarter of the screen takes its place when there is no
    // board.
    const float unitHeight = _board ? _board->getUnitHeight() : win.height / 4.0f;
    if (_songRecord)
        addSongInfoPanel(unitHeight);

    SongKeyboardManager* keys = SongKeyboardManager::getInstance();
    if (keys->isKeyboardModeSupport()) {
        _keyboardGuide = keys->getKeyboardGuideInfo();
        // One row up, above the song panel that fills the bottom row; onGameStart() lowers the
        // guide to 0 when that panel leaves.
        _keyboardGuide->setPosition(0.0f, unitHeight);
        _keyboardGuide->setName(kKeyboardGuideName);
        addChild(_keyboardGuide, 1);
        // After the guide has its place, since the boxes are converted into its space.
        keepKeyTipsOffStartTile();
    }
}

void GameScene::keepKeyTipsOffStartTile() {
    if (!_board)
        return;
    BlockNode* start = nullptr;
    // Only the first start row counts, and in it the first column that holds a block.
    for (BlockRow* row : _board->getBlockRows()) {
        if (row->getBlockType() != BLOCK_START)
            continue;
        for (int col = 0; col < 4 && !start; ++col)
            start = row->getBlockAtCol(col);
        break;
    }
    if (!start)
        return;
    // The caption, and the loading mark while the notes load, in the guide's space. Scripts
    // with tall lines make the caption reach well below the tile's middle.
    stagekit::Rect keepClear;
    // The first box is taken as it is, not joined to the default rect, which would draw the area
    // out to the guide's origin.
    bool any = false;
    for (stagekit::Node* part : {static_cast<stagekit::Node*>(start->getStartLabel()),
                                 static_cast<stagekit::Node*>(start->getLoadingSprite())}) {
        if (!part || !part->isVisible())
            continue;
        stagekit::Rect box = part->getBoundingBox();
        if (part == start->getLoadingSprite()) {
            // It turns: at any angle it stays inside the square of its diagonal.
            const float side = std::hypot(box.size.width, box.size.height);
            // A mark 60 by 80 has a diagonal of 100, so it gets a square of side 100 around the
            // same middle.
            box = stagekit::Rect(box.getMidX() - side / 2, box.getMidY() - side / 2, side, side);
        }
        // The box is in the tile's space. Its lower left and upper right corners go through world
        // space into the guide's, and their difference gives the size there.
        const Vec2 from = _keyboardGuide->convertToNodeSpace(
            start->convertToWorldSpace(Vec2(box.getMinX(), box.getMinY())));
        const Vec2 to = _keyboardGuide->convertToNodeSpace(
            start->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY())));
        const stagekit::Rect inGuide(from.x, from.y, to.x - from.x, to.y - from.y);
        keepClear = any ? keepClear.unionWithRect(inGuide) : inGuide;
        any = true;
    }
    // With neither part visible the key tips stay where they are.
    if (any)
        SongKeyboardManager::placeKeyTipsClearOf(_keyboardGuide, keepClear);
}

// Needs a record, which initView() checks: the title and the best score are read from it. The
// panel covers the bottom row, one unit high.
void GameScene::addSongInfoPanel(float unitHeight) {
    const float width = stagekit::Director::getInstance()->getWinSize().width;
    _songInfoPanel = stagekit::Node::create();
    _songInfoPanel->setContentSize(Size(width, unitHeight));
    _songInfoPanel->setAnchorPoint(Vec2::kAnchorBottomLeft);
    _songInfoPanel->setPosition(0.0f, 0.0f);
    addChild(_songInfoPanel);

    if (stagekit::Sprite* background = stagekit::Sprite::create(kInfoBackground)) {
        const Size& size = background->getContentSize();
        // Width and height are stretched separately to fill the panel; an empty picture is left
        // unscaled, as there would be a division by zero.
        if (size.width > 0.0f && size.height > 0.0f)
            background->setScale(width / size.width, unitHeight / size.height);
        background->setPosition(width * 0.5f, unitHeight * 0.5f);
        _songInfoPanel->addChild(background);
    }

    _themeSlider = ThemeSelectSlider::create();
    // The best score's line stands clear above the theme picker, the title's above it.
    float bestY = unitHeight * 0.4625f;
    const float titleY = unitHeight * 0.672f;
    stagekit::Sprite* recordIcon = lum_CreateSprite(kRecordIcon);
    // The line moves up only when the picker would reach it. In a row 400 high it starts at 185; a
    // picker 170 high and an icon 40 high need 170 + 10 + 20 = 200, so it goes to 200.
    if (_themeSlider)
        bestY = std::max(bestY, _themeSlider->getContentSize().height + kInfoLineGap +
                                    recordIcon->getContentSize().height * 0.5f);
    // The title rises by as much as the best score did, which keeps the distance between the two
    // lines. In that example the lift is 15, and the title goes from 268.8 to 283.8.
    const float lift = bestY - unitHeight * 0.4625f;

    stagekit::Sprite* songIcon = lum_CreateSprite(kSongIcon);
    songIcon->setPosition(width * 0.064f, titleY + lift);
    _songInfoPanel->addChild(songIcon);
    stagekit::Label* title = makeInfoLabel(_songRecord->getTitle(), kTitleColour);
    title->setPosition(width * 0.11f, titleY + lift);
    _songInfoPanel->addChild(title);

    recordIcon->setPosition(width * 0.067f, bestY);
    _songInfoPanel->addChild(recordIcon);
    stagekit::Label* best = makeInfoLabel(std::to_string(_songRecord->getBestScore()), kBestColour);
    best->setPosition(width * 0.11f, bestY);
    _songInfoPanel->addChild(best);

    if (_themeSlider) {
        _themeSlider->setBgVisible(false);
        _themeSlider->setPosition(0.0f, 0.0f);
        _themeSlider->setOnThemeSliderCallback([this](THEME_TYPE theme) { onThemeSelect(theme); });
        _songInfoPanel->addChild(_themeSlider, 1);
    }
}

void GameScene::onGameStart(BlocksLayer* sender) {
    if (_songInfoPanel) {
        // The function at the end of the fade needs its own pointer, as the member is set to null
        // below while the fade is still running.
        stagekit::Node* panel = _songInfoPanel;
        panel->runAction(stagekit::Sequence::create(
            {stagekit::FadeOut::create(0.1f), stagekit::CallFunc::create([panel] {
                 panel->removeFromParent();
                 // Its background is drawn nowhere else in the run: it goes after the frame.
                 stagekit::Director::getInstance()->releaseUnusedTexturesAfterFrame();
             })}));
        // It leaves the stage with its slider in a moment.
        _songInfoPanel = nullptr;
        _themeSlider = nullptr;
    }
    if (_backButton)
        _backButton->setVisible(false);
    if (_keyboardGuide) {
        _keyboardGuide->setPositionY(0.0f);
        SongKeyboardManager::dimKeyTips(_keyboardGuide);
    }
    // A revived or paused run starts again from a tile with the start label; that is no new
    // start of the run.
    sender->setGameStartCallback(nullptr);
}

void GameScene::onScoreIncreasing(BlocksLayer*, int total) {
    // Stored even when there is no label: gameOver() books this value and works out the reward
    // from it.
    _score = total;
    if (!_scoreLabel)
        return;
    // Written in place: the score changes with every tap.
    char digits[16];
    // Sixteen characters hold any 32-bit int, whose longest form has 11. No end mark is written,
    // so the length comes from the returned pointer.
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, total);
    _scoreLabel->setString(
        std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
    // Quick taps cut the last pop short. The old one is stopped and the size put back, so that
    // each pop starts from the normal scale.
    _scoreLabel->stopActionByTag(kScorePopTag);
    _scoreLabel->setScale(1.0f);
    stagekit::Action* pop = stagekit::Sequence::create(
        {stagekit::ScaleTo::create(0.1f, 1.1f), stagekit::ScaleTo::create(0.1f, 1.0f)});
    pop->setTag(kScorePopTag);
    _scoreLabel->runAction(pop);
}

void GameScene::onTilesProgressing(BlocksLayer* sender) {
    // The tile with the start label was tapped: the run goes on.
    if (_pauseHint && !sender->getIsPaused())
        _pauseHint->setVisible(false);
    if (!_songRecord)
        return;
    // Kept for the revive dialog, which counts the rows to the next star from it, and for the
    // result screen.
    _tiles = sender->getCurPlayedBlockRowIndex();
    const int stars = _songRecord->getStarCountByTiles(_tiles);
    // Runs only when the count has grown, so the stars' show is not started again on every row.
    if (_starsView && _starsView->getStarCount() < stars)
        showCrowns(stars);
}

void GameScene::onGameModeChanged(BlocksLayer*, EGAME_MODE mode) {
    if (mode == GAME_MODE_ENDLESS)
        showTips(kEndlessTip, kEndlessTipFontSize);
}

void GameScene::onGameOver(BlocksLayer*) {
    GameReliveDialog* dialog = nullptr;
    // The dialog needs the record for its next-star line, so a run without one ends at once, as
    // does a run that has used up its revives.
    if (_revivesUsed < kMaxRevives && _songRecord) {
        const bool diamonds = GameData::getInstance()->hasEnoughDiamondForRelive();
        const bool video = CAdsDelegate::getInstance()->isRewardedAdLoaded();
        if (diamonds && video)
            dialog = GameReliveDialog::create(GAME_RELIVE_ANY);
        else if (diamonds)
            dialog = GameReliveDialog::create(GAME_RELIVE_DIAMOND);
        else if (video)
            dialog = GameReliveDialog::create(GAME_RELIVE_VIDEO);
    }
    // Reached when neither diamonds nor a video can pay for a revive, and also when the dialog
    // could not be made; the run must not stay on a lost board.
    if (!dialog) {
        gameOver();
        return;
    }
    // The record and the rows go in before addChild(), because the dialog builds its text from
    // them when it enters the stage.
    dialog->setSongRecord(_songRecord);
    dialog->setTiles(_tiles);
    // The dialog passes itself as the sender, which is what the cast relies on.
    dialog->setConfirmCallback([this](stagekit::Ref* sender) {
        onReliveConfirmed(static_cast<GameReliveDialog*>(sender));
    });
    dialog->setDismissCallback([this](stagekit::Ref*) { gameOver(); });
    addChild(dialog, kReliveDialogZOrder);
}

void GameScene::onReliveConfirmed(GameReliveDialog* dialog) {
    // The type now holds the player's choice, not the offer: a two-button dialog has replaced
    // GAME_RELIVE_ANY before this runs.
    if (dialog->getReliveType() == GAME_RELIVE_DIAMOND) {
        SongManager::getInstance()->playEffect(GameReliveDialog::kCoinEffect);
        GameData::getInstance()->useDiamondRelive();
        if (_board)
            _board->reliveGame();
    } else if (CAdsDelegate::getInstance()->isRewardedAdLoaded()) {
        showReliveVideo();
    } else {
        gameOver();
    }
    // Counts each confirmed offer, whatever came of it: a cancelled video uses up a revive as
    // well.
    ++_revivesUsed;
}

void GameScene::showReliveVideo() {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    // Each callback takes its own copy, so the report lives as long as a callback that may still
    // read it.
    std::shared_ptr<VideoReport> report = _videoReport;
    // Whichever outcome comes, both functions go: a stale one must not answer another
    // screen's video.
    ads->setViewedCallback([report] {
        clearVideoCallbacks();
        // Reported before the scene is looked up, so a video watched to its end counts even when
        // the scene has gone.
        CPlatformDelegate::getInstance()->doEventByName(kReliveEvent);
        GameScene* scene = report->scene;
        // The board goes on only if the scene still exists and is active. The revive is scheduled
        // on the scene, so it falls away with it.
        if (scene && CAdsDelegate::getInstance()->getIsCurrentSceneActive())
            scene->scheduleOnce(
                [scene](float) {
                    if (scene->_board)
                        scene->_board->reliveGame();
                },
                kVideoOutcomeDelay, "video_relive");
    });
    // Unlike the viewed outcome, this one does not ask whether the scene is active: a cancelled
    // video has to end the run in either case.
    ads->setCanceledCallback([report] {
        clearVideoCallbacks();
        if (GameScene* scene = report->scene)
            scene->scheduleOnce([scene](float) { scene->gameOver(); }, kVideoOutcomeDelay,
                                "video_canceled");
    });
    // Shown last, when both outcomes already have their functions.
    ads->showReardedAd();
}

void GameScene::clearVideoCallbacks() {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    ads->setViewedCallback(nullptr);
    ads->setCanceledCallback(nullptr);
}

void GameScene::gameOver() {
    // The dialog's countdown, a cancelled video and a tap can each end the run; it ends once.
    if (_isRunOver)
        return;
    _isRunOver = true;
    SongRecordManager::getInstance()->finishGamePlay(_score);
    DailyTaskManager::getInstance()->finishTask();

    stagekit::Director* director = stagekit::Director::getInstance();
    SongRecordModel* record =
        SongRecordManager::getInstance()->getRecord(SongManager::getInstance()->getCurSongID());
    if (!record) {
        // Without a record there is no result to show; the failed board would be a dead end.
        director->popScene();
        return;
    }

    GameData* data = GameData::getInstance();
    // A score of 1234 at difficulty 3 earns 1234 * 3 / 500 = 7.404, paid as 7 diamonds. The
    // product is taken in double, where it cannot overflow an int.
    const double earned = static_cast<double>(_score) * record->getDifficult() / 500.0;
    // What can still be added without overflowing the total: 2147483600 diamonds leave room for
    // 47. A negative total counts as 0, since subtracting it would itself overflow.
    const int room = INT_MAX - std::max(data->getDiamondNum(), 0);
    // Limited while still a double, because converting a value beyond int's range is undefined.
    // Zero or negative earnings pay nothing.
    const int reward =
        earned > 0.0 ? static_cast<int>(std::min(earned, static_cast<double>(room))) : 0;
    data->setDiamondNum(data->getDiamondNum() + reward);

    GameOverScene* result = GameOverScene::create(0);
    // The reward is already paid at this point; without a result screen the player only goes back.
    if (!result) {
        director->popScene();
        return;
    }
    result->setScore(_score);
    result->setTiles(_tiles);
    result->setRecord(record);
    result->setRewardDiamond(reward);
    // Popped first, so the result takes this scene's place on the stack, and leaving it leads to
    // the screen below the game. The result has its values by then and needs nothing more from
    // this scene.
    director->popScene();
    director->pushScene(result);
}

// Shows the stars for about six seconds: 0.3 to grow, 0.6 to settle, 4 to stay and 1 to fade.
void GameScene::showCrowns(int count) {
    if (!_starsView)
        return;
    _starsView->updateView(count);
    // The last show ended by fading to nothing, so the opacity is restored before the next one.
    _starsView->setOpacity(255);
    _starsView->stopActionByTag(kCrownsTag);
    stagekit::Action* show = stagekit::Sequence::create(
        {stagekit::ScaleTo::create(0.3f, 1.2f), stagekit::ScaleTo::create(0.6f, 1.0f),
         stagekit::DelayTime::create(4.0f), stagekit::FadeOut::create(1.0f)});
    show->setTag(kCrownsTag);
    _starsView->runAction(show);
}

// Returns the text, with a line break put in if it was too wide. `fontSize` goes both ways: it is
// the size to measure with, and it comes back smaller when even the best break does not fit
// `room`.
std::string GameScene::balanceTip(const std::string& text, const std::string& font, float& fontSize,
                                  float room) {
    // Reads `fontSize` by reference; it is not changed until the measuring is done, so the widths
    // compared below are all for one size.
    auto widthOf = [&](const std::string& line) {
        stagekit::Label* probe = stagekit::Label::createWithTTF(line, font, fontSize);
        return probe ? probe->getContentSize().width : 0.0f;
    };
    if (room <= 0.0f || widthOf(text) <= room)
        return text;
    // Two lines of about the same width, broken at a space, or anywhere in a script written
    // without them.
    std::vector<std::size_t> breaks;
    // Starts at 1, so the first line is never empty.
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == ' ')
            breaks.push_back(i);
    const bool spaced = !breaks.empty();
    // UTF-8 bytes of the form 10xxxxxx continue a character, and a break before one would split
    // it. Two characters of three bytes each can be broken only at byte 3.
    if (!spaced)
        for (std::size_t i = 1; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                breaks.push_back(i);
    std::string best = text;
    float bestWidth = widthOf(text);
    // The wider line decides. With words of 30, 30 and 50 and spaces of 10, a break after the
    // first gives max(30, 90) = 90 and after the second max(70, 50) = 70, so the second wins.
    for (std::size_t at : breaks) {
        const std::string first = text.substr(0, at);
        // The space at the break is dropped; without spaces the second line begins with the
        // character at the break.
        const std::string second = text.substr(spaced ? at + 1 : at);
        const float width = std::max(widthOf(first), widthOf(second));
        // Among equal widths the earliest break stays, and the text remains on one line if no
        // break makes it narrower.
        if (width < bestWidth) {
            bestWidth = width;
            best = first + "\n" + second;
        }
    }
    // A width of 300 in a room of 250 takes size 40 down to about 33.3, but not below the floor.
    if (bestWidth > room)
        fontSize = std::max(kLabelSizeFloor, fontSize * room / bestWidth);
    return best;
}

stagekit::Label* GameScene::makeTipLabel(const std::string& key, float fontSize) {
    if (!_tipsPanel)
        return nullptr;
    const Size& size = _tipsPanel->getContentSize();
    const std::string font = MultiLanguageManager::getInstance()->getLanguageFont();
    // Centred lines clear of the panel's note icon on the left, and of its mirror on the right.
    const std::string text =
        balanceTip(getLocalString(key), font, fontSize, size.width - 2 * kTipsIconRoom);
    // The box is wider than the room the lines were balanced for, the panel's width less 30
    // against less 140, so lines that fit that room are not wrapped again by the label.
    stagekit::Label* label = stagekit::Label::createWithTTF(
        text, font, fontSize,
        Size(std::max(size.width - kTipsInset, 0.0f), std::max(size.height - kTipsInset, 0.0f)),
        stagekit::TextHAlignment::CENTER, stagekit::TextVAlignment::CENTER);
    if (!label)
        return nullptr;
    // Scripts with tall lines may need a smaller size for two of them.
    const float boxHeight = label->getDimensions().height;
    // The height need not follow the size exactly, so it is measured again after each step, at
    // most four times. Text 80 high in a box of 60 goes from size 40 to 40 * 60 / 80 - 1 = 29.
    for (int round = 0; round < 4 && boxHeight > 0.0f && fontSize > kLabelSizeFloor &&
                        label->getTextMetrics().size.height > boxHeight;
         ++round) {
        fontSize = std::max(kLabelSizeFloor,
                            fontSize * boxHeight / label->getTextMetrics().size.height - 1.0f);
        label->setSystemFontSize(fontSize);
    }
    label->setTextColor(Color4B(kTipsColour, 255));
    label->setAnchorPoint(Vec2::kAnchorMiddle);
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    // Asking for the texture renders the text here, which for the endless tip is while the scene
    // is built and not in the frame that shows it.
    label->getTexture(); // drawn now
    return label;
}

void GameScene::showTips(std::string_view key, float fontSize) {
    if (!_tipsPanel)
        return;
    const Size win = stagekit::Director::getInstance()->getWinSize();
    const Size& size = _tipsPanel->getContentSize();
    _tipsPanel->removeAllChildren();
    stagekit::Label* label = nullptr;
    // The label made in advance serves one showing; a later one finds null here and makes a new
    // label.
    if (_endlessTip && key == kEndlessTip) {
        label = _endlessTip;
        // Gives back the reference taken in initView(). The release comes later, so the label
        // lives until addChild() below.
        label->autorelease(); // the panel holds it from now on
        _endlessTip = nullptr;
    } else {
        label = makeTipLabel(std::string(key), fontSize);
    }
    if (!label)
        return;
    _tipsPanel->addChild(label);
    // The panel slides for 0.3 seconds and stays for 3, so after 3.3 the text fades in the same
    // second as the panel.
    label->runAction(stagekit::Sequence::create(
        {stagekit::DelayTime::create(3.3f), stagekit::FadeOut::create(1.0f)}));

    // An earlier showing may have left the panel faded or on its way, so its opacity, place and
    // running slide are all reset.
    _tipsPanel->setOpacity(255);
    _tipsPanel->setPosition(win.width * 0.5f, win.height * kTipsHiddenY);
    _tipsPanel->stopActionByTag(kTipsTag);
    // Under the score, which it would hide for its seconds otherwise.
    float shownY = win.height * kTipsShownY;
    // On a screen 1000 high the usual place is 930. With the score's lower edge at 900 and a panel
    // 100 high, 900 - 12 - 50 = 838 is lower and is taken.
    if (_scoreLabel)
        shownY = std::min(shownY, _scoreLabel->getBoundingBox().getMinY() - kTipsScoreGap -
                                      size.height * 0.5f);
    stagekit::Action* slide = stagekit::Sequence::create(
        {stagekit::MoveTo::create(0.3f, Vec2(win.width * 0.5f, shownY)),
         stagekit::DelayTime::create(3.0f), stagekit::FadeOut::create(1.0f)});
    slide->setTag(kTipsTag);
    _tipsPanel->runAction(slide);
}

void GameScene::onThemeSelect(THEME_TYPE theme) {
    // Set first: the calls below are not told which theme to use.
    ThemeManager::getInstance()->setCurrentThemeType(theme);
    showThemeBackground(_background);
    if (_board)
        _board->changeTheme();
}

void GameScene::onkeyBack() {
    SongManager::getInstance()->playClickEffect();
    // Only a run in progress is paused. In a preview, before the start or when already paused,
    // back leaves the scene, and as that does not pass through gameOver(), no score or diamonds
    // are booked here.
    if (_board && _board->getGameMode() != GAME_MODE_PREVIEW && _board->getIsStarted() &&
        !_board->getIsPaused()) {
        pauseRun();
        return;
    }
    stagekit::Director::getInstance()->popScene();
}

void GameScene::pauseRun() {
    if (!_board)
        return;
    _board->pauseGame();
    // The board is asked after the call, so the hint appears only if it really is paused and the
    // run is not over.
    if (_board->getIsPaused() && !_board->getIsGameOver())
        showPauseHint();
}

void GameScene::showPauseHint() {
    // Made at the first pause and used again afterwards; onTilesProgressing() hides it once the
    // run goes on. The board must exist, which pauseRun() checks.
    if (!_pauseHint) {
        _pauseHint = lum_CreateSprite(kTipsPicture);
        _pauseHint->setName(kPauseHintName);
        const Size& size = _pauseHint->getContentSize();
        stagekit::Label* label = stagekit::Label::createWithTTF(
            getLocalString(kPauseTip), MultiLanguageManager::getInstance()->getLanguageFont(),
            kPauseHintFontSize,
            Size(std::max(size.width - 2.0f * kPauseHintSideInset, 0.0f),
                 std::max(size.height - kTipsInset, 0.0f)),
            stagekit::TextHAlignment::CENTER, stagekit::TextVAlignment::CENTER);
        label->setTextColor(Color4B(kTipsColour, 255));
        label->setAnchorPoint(Vec2::kAnchorMiddle);
        label->setPosition(size.width * 0.5f, size.height * 0.5f);
        _pauseHint->addChild(label);
        addChild(_pauseHint, 2);
    }
    // Just above the row to tap (which the paused board brought down to the lowest bands),
    // and under the stars whatever that row's height.
    const Size win = stagekit::Director::getInstance()->getWinSize();
    const float half = _pauseHint->getContentSize().height * 0.5f;
    // Two rows up, for a board that has no next row to ask.
    float rowTop = _board->getUnitHeight() * 2.0f;
    if (BlockRow* row = _board->getNextRowToPlay())
        rowTop = row->convertToWorldSpace(Vec2(0.0f, row->getContentSize().height)).y;
    // The middle of the hint. With a screen 1000 high, a hint 100 high and a row top at 500, it
    // stands at 500 + 24 + 50 = 574. A row top at 750 would give 824, so the limit of 820 - 50 =
    // 770 holds.
    const float y = std::min(rowTop + kPauseHintGap + half, win.height * kPauseHintTopY - half);
    _pauseHint->setPosition(win.width * 0.5f, y);
    _pauseHint->setVisible(true);
}

void GameScene::onKeyPressed(stagekit::KeyCode keyCode, stagekit::Event*) {
    SongKeyboardManager* keys = SongKeyboardManager::getInstance();
    if (!_board || !keys->isKeyboardModeSupport())
        return;
    // A key that belongs to no column gives a number outside the range and is passed over.
    const int col = keys->getBlockColIndex(static_cast<int32_t>(keyCode));
    if (col >= 0 && col < SongKeyboardManager::kColumnCount)
        _board->pressKeyOnCol(col);
}

void GameScene::onKeyReleased(stagekit::KeyCode keyCode, stagekit::Event*) {
    SongKeyboardManager* keys = SongKeyboardManager::getInstance();
    if (!_board || !keys->isKeyboardModeSupport())
        return;
    // Looked up as in onKeyPressed(), so a release reaches the same column as its press.
    const int col = keys->getBlockColIndex(static_cast<int32_t>(keyCode));
    if (col >= 0 && col < SongKeyboardManager::kColumnCount)
        _board->releaseKeyOnCol(col);
}
