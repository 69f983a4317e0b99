/*
 * Builds a scrolling list of setting rows and handles the taps on them. initView creates the rows
 * first, adds up their heights to size the scroll view, and then places them from the top down.
 * Each row is tied to a member function that opens a scene or a dialog, starts a video or flips
 * the sound switch. The constructor already listens for language changes, so the handler that
 * renews the texts has to cope with labels that don't exist yet. A video's callback shares a flag
 * with the tab, as it can run after the tab is destroyed.
 */
#include "home/SettingLayer.h"

#include "app/Names.h"
#include "data/GameData.h"
#include "data/ThemeSelectScene.h"
#include "game/ItemBackground.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/RateDialog.h"
#include "home/VideoReward.h"
#include "language/CStrinCfg.h"
#include "language/LanguageSetScene.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/base/Integer.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/ui/ScrollView.h"

#include <algorithm>
#include <string>

namespace {

const stagekit::Color3B kTitleColour(250, 102, 154);
const stagekit::Color3B kLanguageNameColour(85, 181, 255);
const stagekit::Color3B kSoundStateColour(179, 154, 255);
const stagekit::Vec2 kMiddleLeft(0.0f, 0.5f);
const stagekit::Vec2 kMiddleRight(1.0f, 0.5f);
const stagekit::Vec2 kTopLeft(0.0f, 1.0f);
const char* const kSoundOnFrame = "setting/sound_on.png";
const char* const kSoundOffFrame = "setting/soud_off.png";
const char* const kButtonFrame = "btn_bg.png";
// The reward amount as a picture of the interface language.
const char* const kRewardFrame = "setting/5.png";
const char* const kCoinEffect = "audio/use_coin.mp3";
constexpr float kRowWidthShare = 0.92f;
// Titles and the right-hand texts keep this far from the row's right edge.
constexpr float kRightMargin = 30.0f;
constexpr float kTitleY = 113.0f;
constexpr float kLowerLineY = 40.0f;
constexpr float kButtonY = 42.0f;

// The one place that turns the switch into words, shared by the first layout, the tap and the
// language change, so the three can't disagree.
std::string soundStateText(bool on) {
    return getLocalString(on ? "setting_sound_on" : "setting_sound_off");
}

} // namespace

// The observer is in place before initView has run. A notification arriving in between finds null
// pointers, which onLanguageNotified skips.
SettingLayer::SettingLayer() : _alive(std::make_shared<bool>(true)) {
    stagekit::NotificationCenter::getInstance()->addObserver(
        this, [this](stagekit::Ref*) { onLanguageNotified(); }, names::kLanguageNotification);
}

SettingLayer::~SettingLayer() {
    *_alive = false;
    // The observer's lambda holds a bare this, so it must be gone before the object is. Target and
    // name have to match those given in the constructor.
    stagekit::NotificationCenter::getInstance()->removeObserver(this, names::kLanguageNotification);
}

void SettingLayer::initView() {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    // The view height and the row width are set before any row is made: createRow, addRowButton
    // and the text positions below read _rowWidth.
    _viewHeight = win.height - kTopBarHeight;
    _rowWidth = win.width * kRowWidthShare;
    MultiLanguageManager* language = MultiLanguageManager::getInstance();

    _themeRow = createRow(kThemeRowHeight, &SettingLayer::onThemeClicked);
    addRowIcon(_themeRow, "setting/theme_icon.png", kTopLeft);
    // With the anchor at the middle right, x is the text's right edge, so a longer translation
    // grows to the left and keeps its margin.
    _themeTitle = addRowText(_themeRow, getLocalString("setting_theme_title"), 43, kMiddleRight,
                             stagekit::Vec2(_rowWidth - kRightMargin, 180));
    _themeButtonLabel = addRowButton(_themeRow, getLocalString("setting_theme_go"));

    _videoRow = createRow(kRowHeight, &SettingLayer::onVideoClicked);
    addRowIcon(_videoRow, "setting/video_icon.png", kTopLeft);
    // Kept in a member so that a language change can swap the picture.
    _rewardPicture = lum_CreateSprite(kRewardFrame);
    stagekit::Sprite* amount = _rewardPicture;
    amount->setAnchorPoint(stagekit::Vec2(1.0f, 0.0f));
    amount->setPosition(_rowWidth - 20, 10);
    _videoRow->addChild(amount);

    _rateRow = createRow(kRowHeight, &SettingLayer::onRateClicked);
    addRowIcon(_rateRow, "setting/rate_icon.png", kMiddleLeft);
    _rateTitle = addRowText(_rateRow, getLocalString("setting_comment_title"), 30, kMiddleRight,
                            stagekit::Vec2(_rowWidth - kRightMargin, kTitleY));
    _rateButtonLabel = addRowButton(_rateRow, getLocalString("setting_comment_thanks"));

    _languageRow = createRow(kRowHeight, &SettingLayer::onLanguageClicked);
    addRowIcon(_languageRow, "setting/lang_icon.png", kMiddleLeft);
    _languageTitle = addRowText(_languageRow, getLocalString("setting_language_title"), 30,
                                kMiddleRight, stagekit::Vec2(_rowWidth - kRightMargin, kTitleY));
    _languageName = addRowText(_languageRow, language->getCurLanguageDisplayName(), 32,
                               kMiddleRight, stagekit::Vec2(_rowWidth - kRightMargin, kLowerLineY));
    if (_languageName)
        _languageName->setTextColor(stagekit::Color4B(kLanguageNameColour, 255));

    _soundRow = createRow(kRowHeight, &SettingLayer::onSoundClicked);
    addRowIcon(_soundRow, "setting/general_icon.png", kMiddleLeft);
    // Read once for both the icon and the state text, so the two start out matching.
    const bool soundOn = GameData::getInstance()->getIsVoiceEnable();
    _soundIcon = lum_CreateSprite(soundOn ? kSoundOnFrame : kSoundOffFrame);
    _soundIcon->setPosition(102, kRowHeight / 2);
    _soundRow->addChild(_soundIcon);
    _soundTitle = addRowText(_soundRow, getLocalString("setting_sound_title"), 30, kMiddleRight,
                             stagekit::Vec2(_rowWidth - kRightMargin, kTitleY));
    // Centred on a fixed point, unlike the titles, so the on and off texts swap about the same
    // middle whatever their lengths.
    _soundStateLabel =
        addRowText(_soundRow, soundStateText(soundOn), 40, stagekit::Vec2::kAnchorMiddle,
                   stagekit::Vec2(_rowWidth - 88, kLowerLineY));
    if (_soundStateLabel)
        _soundStateLabel->setTextColor(stagekit::Color4B(kSoundStateColour, 255));

    // The order here is the order on screen, from the top. Both loops below use this array, so a
    // new row has to be listed here to be counted, placed and added to the scroll view.
    MySprite* const rows[] = {_themeRow, _videoRow, _rateRow, _languageRow, _soundRow};
    // With the heights passed to createRow this comes to 130 + (223 + 17) + 4 * (140 + 17) = 998.
    _contentHeight = kBottomRoom;
    for (MySprite* row : rows)
        _contentHeight += row->getContentSize().height + kRowGap;

    // On a tall screen the view can be higher than the rows need. Taking the larger value keeps
    // the first row at the top and leaves the spare room below: a view of 1100 gives a container
    // of 1100, one of 870 gives 998.
    const float containerHeight = std::max(_contentHeight, _viewHeight);
    _scrollView = stagekit::ScrollView::create(stagekit::Size(win.width, _viewHeight));
    _scrollView->setDirection(stagekit::ScrollView::Direction::VERTICAL);
    _scrollView->setContentSize(stagekit::Size(win.width, containerHeight));
    addChild(_scrollView);

    // Each row's centre lies half the previous row, a gap and half itself lower.
    float y = containerHeight;
    // Zero for the first row, which has just the gap above it. In a container of 998 the theme
    // row's centre is at 998 - 17 - 111.5 = 869.5, the video row's at 869.5 - 111.5 - 17 - 70 =
    // 671, and the others follow 157 apart down to 200. The last row then ends at 130, the room
    // kept for the menu bar.
    float previousHalf = 0.0f;
    for (MySprite* row : rows) {
        const float half = row->getContentSize().height / 2;
        y -= previousHalf + kRowGap + half;
        row->setPosition(win.width / 2, y);
        _scrollView->addChild(row);
        previousHalf = half;
    }
    // Done last, when the content size and the rows are in place, so the list opens on its first
    // row.
    _scrollView->setContentOffset(_scrollView->offsetShowingTop());
}

// Takes a pointer to a member function, so all rows share this setup and differ in height and
// handler. The lambda joins that pointer to this object when the row is tapped.
MySprite* SettingLayer::createRow(float height, void (SettingLayer::*callback)(stagekit::Ref*)) {
    MySprite* row = MySprite::createEmpty(
        stagekit::Size(_rowWidth, height),
        [this, callback](stagekit::Ref* sender) { (this->*callback)(sender); },
        CLICK_EFFECT_SHRINK);
    // The list scrolls under the rows: a vertical drag is a scroll, not a tap.
    row->setIsSwallowTouch(false);
    row->setIsSwallowVertical(true);
    create_9scale_item_bg(row);
    return row;
}

// Scales the picture evenly by height: one 70 high in a row of 140 is drawn at twice its size, and
// its width doubles too.
void SettingLayer::addRowIcon(MySprite* row, const char* frame, const stagekit::Vec2& anchor) {
    stagekit::Sprite* icon = lum_CreateSprite(frame);
    const float height = row->getContentSize().height;
    const float iconHeight = icon->getContentSize().height;
    // A picture without height keeps its scale, as the division would have no usable result.
    if (iconHeight > 0.0f)
        icon->setScale(height / iconHeight);
    icon->setAnchorPoint(anchor);
    // The anchor's height share also picks the point in the row: top left sits at the full height,
    // middle left at half of it. As the scaled picture is as tall as the row, both anchors make it
    // fill the row from bottom to top.
    icon->setPosition(0, anchor.y * height);
    row->addChild(icon);
}

// Texts start in the title colour; initView recolours the language name and the sound state
// afterwards. The result is null when the label can't be made, so whoever keeps it must test it
// before use.
stagekit::Label* SettingLayer::addRowText(MySprite* row, const std::string& text, float size,
                                          const stagekit::Vec2& anchor,
                                          const stagekit::Vec2& position) {
    stagekit::Label* label = stagekit::Label::createWithTTF(
        text, MultiLanguageManager::getInstance()->getLanguageTitleFont(), size);
    if (!label)
        return nullptr;
    label->setTextColor(stagekit::Color4B(kTitleColour, 255));
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    row->addChild(label);
    return label;
}

// The picture has no tap handler of its own; the row beneath takes the tap. Its right edge lines
// up with the titles, 30 from the row's edge.
stagekit::Label* SettingLayer::addRowButton(MySprite* row, const std::string& text) {
    stagekit::Sprite* button = lum_CreateSprite(kButtonFrame);
    const stagekit::Size size = button->getContentSize();
    button->setPosition(_rowWidth - kRightMargin - size.width / 2, kButtonY);
    row->addChild(button);
    stagekit::Label* label = stagekit::Label::createWithTTF(
        text, MultiLanguageManager::getInstance()->getLanguageTitleFont(), 30);
    // The picture is already on the row by now, so a failed label leaves a button without text.
    if (!label)
        return nullptr;
    label->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    // Relative to the button picture, its parent, and not to the row.
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label);
    return label;
}

void SettingLayer::onThemeClicked(stagekit::Ref*) {
    SongManager::getInstance()->playClickEffect();
    // Pushed on top of the current scene instead of replacing it, so this tab is still there on
    // return.
    if (stagekit::Scene* scene = ThemeSelectScene::create())
        stagekit::Director::getInstance()->pushScene(scene);
}

void SettingLayer::onVideoClicked(stagekit::Ref*) {
    // Copied into the callback so that the flag can be read after the tab is gone; this is used
    // just when the flag is still true.
    std::shared_ptr<bool> alive = _alive;
    watchVideoForDiamonds(kVideoReward, [this, alive] {
        if (*alive)
            scheduleOnce([this](float dt) { doAniAfterVideo(dt); }, kRewardDelay, kVideoRewardKey);
    });
}

// Nothing is granted here. The handler gives the sound and tells observers how many diamonds came
// in, so losing the timer would lose the show and not the reward.
void SettingLayer::doAniAfterVideo(float) {
    SongManager::getInstance()->playEffect(kCoinEffect);
    stagekit::NotificationCenter::getInstance()->postNotification(
        names::kUpdateAniNotification, stagekit::Integer::create(kVideoReward));
}

void SettingLayer::onRateClicked(stagekit::Ref*) {
    SongManager::getInstance()->playClickEffect();
    // The dialog goes on the running scene and not on this layer, so its z order counts among the
    // scene's own children.
    stagekit::Scene* scene = stagekit::Director::getInstance()->getRunningScene();
    RateDialog* dialog = RateDialog::create();
    if (scene && dialog)
        scene->addChild(dialog, names::kDialogZOrder, names::kRateDialog);
}

void SettingLayer::onLanguageClicked(stagekit::Ref*) {
    SongManager::getInstance()->playClickEffect();
    if (stagekit::Scene* scene = LanguageSetScene::create())
        stagekit::Director::getInstance()->pushScene(scene);
}

// The click sounds only when the switch goes on, and after the flag is set, so it is the first
// sound the player hears again. Switching off stays silent.
void SettingLayer::onSoundClicked(stagekit::Ref*) {
    GameData* data = GameData::getInstance();
    if (data->getIsVoiceEnable()) {
        data->setIsVoiceEnable(false);
    } else {
        data->setIsVoiceEnable(true);
        SongManager::getInstance()->playClickEffect();
    }
    showSoundState();
}

// Reads the stored flag instead of taking it as an argument, so the row shows what was really
// saved.
void SettingLayer::showSoundState() {
    const bool on = GameData::getInstance()->getIsVoiceEnable();
    if (_soundStateLabel)
        _soundStateLabel->setString(soundStateText(on));
    if (_soundIcon)
        _soundIcon->setSpriteFrame(on ? kSoundOnFrame : kSoundOffFrame);
}

void SettingLayer::onLanguageNotified() {
    // Pairs each plain text with its key. A title added in initView has to be listed here too, or
    // it keeps the old language.
    const std::pair<stagekit::Label*, const char*> texts[] = {
        {_themeTitle, "setting_theme_title"},  {_themeButtonLabel, "setting_theme_go"},
        {_rateTitle, "setting_comment_title"}, {_rateButtonLabel, "setting_comment_thanks"},
        {_soundTitle, "setting_sound_title"},  {_languageTitle, "setting_language_title"},
    };
    for (const auto& [label, key] : texts)
        if (label)
            label->setString(getLocalString(key));
    // These depend on more than a fixed key: the state text on the sound switch, the name on the
    // language now chosen.
    if (_soundStateLabel)
        _soundStateLabel->setString(soundStateText(GameData::getInstance()->getIsVoiceEnable()));
    if (_languageName)
        _languageName->setString(MultiLanguageManager::getInstance()->getCurLanguageDisplayName());
    // The frame name stays the same, but the picture behind it belongs to the language, so setting
    // it again fetches the new one.
    if (_rewardPicture)
        _rewardPicture->setSpriteFrame(kRewardFrame);
}
