/*
 * Builds one scene that exercises the engine's sprites, labels, nine-patch, progress bar, table,
 * particles and touch input. init writes the gallery's own art, loads the sprite sheets and only
 * then runs the builders, which look frames up by name and record in _art which art was chosen.
 * Calls to the host leave through callHost. Answers return through static functions: notesReady
 * reaches the scene as a notification, while videoEnded only shows an alert. After that, update
 * drives the percentage text and the table's own scrolling, while taps on keys and rows ask the
 * host for a sound through _playNote.
 */
#include "apps/gallery/GalleryScene.h"

#include "apps/gallery/PianoKeyboard.h"

#include "bridge/BridgeMethods.h"
#include "package/PackageDecoding.h"

#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/actions/ActionProgressTimer.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventKeyboard.h"
#include "stagekit/events/EventListenerKeyboard.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/ParticleSystem.h"
#include "stagekit/nodes/ProgressTimer.h"
#include "stagekit/nodes/Scale9Sprite.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/PlatformCall.h"
#include "stagekit/ui/TableView.h"
#include "stagekit/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

using namespace stagekit;

namespace {

const char* const kFont = "fonts/NotoSans-Regular.ttf";
const char* const kBold = "fonts/NotoSans-Bold.ttf";
const Color4B kBackground(24, 26, 44, 255);
const Color4B kCaption(150, 156, 190, 255);
// The builders place things in a column this wide, measured from _left.
constexpr float kLayoutWidth = 720.0f;

// The package's art the gallery shows, each with its own picture as the fallback.
const char* const kPackageSheets[] = {"img/home.plist", "img/block_pink.plist", "img/game.plist"};
// One entry of the package sprite row. The order of entries must match the gallery's own frames in
// buildSprites, because the actions there are chosen by index.
struct PackageSprite {
    const char* frame;
    float box; // the sprite is scaled down to fit a square of this side
};
// Bouncing, turning, pulsing and blinking, as the gallery's own ball, star, gem and tile.
const PackageSprite kPackageSprites[] = {{"home/gift_icon.png", 84.0f},
                                         {"game/star_0_1.png", 72.0f},
                                         {"purchase/diamond_1.png", 72.0f},
                                         {"block_pink.png", 88.0f}};
const char* const kPackagePanel = "item_bg.9.png";
// The stretchable middle as x, y, width and height; the margins around it keep their size when the
// panel grows.
const Rect kPackagePanelInsets(30, 30, 142, 125);
const char* const kPackageDigits = "fonts/num_game_score.png";
constexpr int kPackageDigitWidth = 48;
constexpr int kPackageDigitHeight = 70;
const char* const kPackageParticles = "particle/heart.plist";

// The anchor decides which way a label grows: the default keeps it centred on its position, (0,
// 0.5) pins the left edge and (1, 0.5) the right edge.
Label* makeLabel(const std::string& text, const char* font, float size, const Color4B& colour,
                 const Vec2& anchor = Vec2(0.5f, 0.5f)) {
    Label* label = Label::createWithTTF(text, font, size);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    return label;
}

// The pitch of a table row: the white keys upwards from c1.
std::string rowNote(ssize_t idx) {
    // The octave rises after seven letters: idx 0 gives c1, 6 gives b1, 7 gives c2 and 9 gives e2.
    // idx must not be negative, since it indexes the array directly.
    static const char letters[] = "cdefgab";
    return std::string(1, letters[idx % 7]) + std::to_string(1 + idx / 7);
}

// Converting the point into the node's own space lets the test compare against the plain content
// size, wherever the node stands. Points exactly on an edge count as inside.
bool inside(Node* node, const Vec2& worldPoint) {
    const Vec2 local = node->convertToNodeSpace(worldPoint);
    const Size& size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

} // namespace

// The list is built on the first call and then shared, so references into it stay valid. Its order
// fixes the grid cell of each language and the order of _phraseLabels.
const std::vector<GalleryScene::Phrase>& GalleryScene::phrases() {
    static const std::vector<Phrase> all = {
        {"english", "English", "Play"},
        {"chinese", "简体中文", "开始"},
        {"chinese_tradition", "繁體中文", "開始"},
        {"french", "Français", "Jouer"},
        {"italian", "Italiano", "Gioca"},
        {"german", "Deutsch", "Spielen"},
        {"spanish", "Español", "Jugar"},
        {"russian", "Русский", "Играть"},
        {"korean", "한국어", "플레이"},
        {"japanese", "日本語", "プレイ"},
        {"portuguese", "Português", "Jogar"},
        {"arabic", "العربية", "العب"},
        {"vietnamese", "Tiếng Việt", "Chơi"},
    };
    return all;
}

namespace {

// The host, through the platform call layer, as the game reaches it.
void callHost(const BridgeMethod& method, const PlatformCall::Args& args = {}) {
    // The descriptor supplies class, method and signature, so the values in args must match that
    // signature in number, type and order. Nothing comes back; showVideo, which needs an answer,
    // makes its own boolean call.
    PlatformCall::getInstance()->callStaticVoidMethod(method.classPath, method.method,
                                                      method.signature, args);
}

void showAlert(const std::string& message) {
    callHost(bridge::kAlert, {Value(message)});
}

} // namespace

// Static, so that it can be stored in _playNote without a scene. The path is relative, such as
// music/c1.mp3, and goes to the host unchanged.
void GalleryScene::playSound(const std::string& samplePath) {
    callHost(bridge::kPlaySound, {Value(samplePath)});
}

// The host's callback carries no scene pointer, so the news travels by notification name to the
// observer that init registers.
void GalleryScene::notesReady() {
    NotificationCenter::getInstance()->postNotification(kNotesReadyNotification);
}

// Needs no scene, because the result is only reported through the host's alert. Only VIEWED
// announces a reward; a click or an early close does not.
void GalleryScene::videoEnded(VideoOutcome outcome) {
    switch (outcome) {
    case VideoOutcome::VIEWED:
        showAlert("Video watched: reward granted");
        break;
    case VideoOutcome::CLICKED:
        showAlert("The advertiser's page would open");
        break;
    case VideoOutcome::CANCELED:
        showAlert("Video closed early: no reward");
        break;
    }
}

// The observer added in init captures this, so it has to be gone before the scene's memory is.
GalleryScene::~GalleryScene() {
    NotificationCenter::getInstance()->removeAllObservers(this);
}

bool GalleryScene::init() {
    if (!Scene::init())
        return false;
    // The piano and the table both call this member instead of playSound and stay silent when it
    // is empty. They read it at the moment of the tap, so a later change takes effect at once.
    _playNote = &GalleryScene::playSound;
    const std::string folder = FileUtils::getInstance()->getWritablePath() + "gallery/";
    // Fills _files with the paths used below. A failed write ends init, since the fallback frames,
    // digits and particles would have no source.
    if (!gallery_assets::write(folder, _files))
        return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_files.sheetPlist);
    // Has to run before the builders, which decide between package art and own art by asking the
    // frame cache.
    loadPackageSheets();

    Director* director = Director::getInstance();
    _origin = director->getVisibleOrigin();
    _visible = director->getVisibleSize();
    // Centres the 720-unit column in the visible area. With a visible width of 800 the column
    // starts 40 units in from the origin; with 640 it starts 40 units before it and overhangs both
    // sides equally.
    _left = _origin.x + (_visible.width - kLayoutWidth) / 2;
    const float top = _origin.y + _visible.height;
    const float bottom = _origin.y;

    _background = LayerColor::create(kBackground, _visible.width, _visible.height);
    _background->setPosition(_origin);
    addChild(_background, -10);

    Label* title = makeLabel("stagekit gallery", kBold, 40, Color4B::kWhite);
    title->setPosition(_left + kLayoutWidth / 2, top - 46);
    addChild(title);
    Label* subtitle = makeLabel("every engine facility on one screen", kFont, 20, kCaption);
    subtitle->setPosition(_left + kLayoutWidth / 2, top - 84);
    addChild(subtitle);

    // The first rows hang from the top edge and the last ones stand on the bottom edge; the
    // languages get what lies between. Their grid has the visible height less 960 units, so the
    // screen must be taller than that for the cells to have a positive height.
    buildSprites(top - 180);
    buildPanelAndProgress(top - 290);
    buildLanguages(top - 450, bottom + 490);
    buildTableAndButtons(bottom);
    buildPiano(bottom);

    // Registered after buildPiano, because onPreloaded writes to _pianoStatus, and before onEnter
    // asks for the preload, so the completion finds its observer.
    NotificationCenter::getInstance()->addObserver(
        this, [this](Ref*) { onPreloaded(); }, kNotesReadyNotification);
    // The Back key (Escape, Backspace) leaves the gallery.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [](KeyCode code, Event*) {
        if (code == KeyCode::KEY_BACK)
            Director::getInstance()->end();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    scheduleUpdate();
    return true;
}

void GalleryScene::onEnter() {
    Scene::onEnter();
    // What the loading scene does: the notes and the videos start loading.
    callHost(bridge::kStartPreload);
    callHost(bridge::kStartLoadRewardedAd);
}

void GalleryScene::loadPackageSheets() {
    // The game's path: package pictures may be scrambled with the asset key.
    package_decoding::install();
    FileUtils* files = FileUtils::getInstance();
    for (const char* sheet : kPackageSheets) {
        // Each sheet is optional. One that is present is enough to set _packageSheets, so a
        // particular frame still has to be checked with hasPackageFrame.
        if (!files->isFileExist(sheet))
            continue;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        _packageSheets = true;
    }
}

bool GalleryScene::hasPackageFrame(const std::string& name) const {
    // The flag comes first, so the cache is not searched for package frames when none of the
    // package sheets was found.
    return _packageSheets && SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

void GalleryScene::buildSprites(float y) {
    // The package's frames only when all four are there: the row stays one kind of art.
    _art.sprites = std::all_of(std::begin(kPackageSprites), std::end(kPackageSprites),
                               [this](const PackageSprite& p) { return hasPackageFrame(p.frame); });
    Label* caption = makeLabel(_art.sprites ? "sprites from the game's sheets, running actions"
                                            : "sprites from a sheet, running actions",
                               kFont, 18, kCaption, Vec2(0.0f, 0.5f));
    caption->setPosition(_left + 40, y + 56);
    addChild(caption);
    const char* const frames[] = {gallery_assets::kBall, gallery_assets::kStar,
                                  gallery_assets::kGem, gallery_assets::kTile};
    // Grows in step with _sprites, so that scales[i] belongs to _sprites[i] even when a sprite
    // could not be created.
    std::vector<float> scales;
    for (int i = 0; i < 4; ++i) {
        Sprite* sprite =
            Sprite::createWithSpriteFrameName(_art.sprites ? kPackageSprites[i].frame : frames[i]);
        if (!sprite)
            continue;
        float scale = 1.0f;
        if (_art.sprites) {
            const Size& size = sprite->getContentSize();
            // Fits the longer side into the box and never enlarges: a 168 x 120 frame with box 84
            // gets 84 / 168 = 0.5, while a 60 x 60 frame stays at 1.
            scale = std::min(1.0f, kPackageSprites[i].box / std::max(size.width, size.height));
        }
        sprite->setScale(scale);
        sprite->setPosition(_left + 80 + 110 * i, y);
        addChild(sprite);
        _sprites.push_back(sprite);
        scales.push_back(scale);
    }
    // The actions are given out by index, so they start only when the whole row exists. With one
    // sprite missing the later ones would have moved down a place.
    if (_sprites.size() == 4) {
        // The two moves cancel out, so the ball returns to its starting height on each round and
        // does not drift.
        _sprites[0]->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.45f, Vec2(0, 26)), MoveBy::create(0.45f, Vec2(0, -26)))));
        _sprites[1]->runAction(RepeatForever::create(RotateBy::create(2.5f, 360)));
        // ScaleTo sets an absolute scale, so both ends are multiplied by the fitted scale. At 0.5
        // the gem pulses between 0.5 and 0.625 and keeps to its box size at rest.
        _sprites[2]->runAction(RepeatForever::create(Sequence::create(
            ScaleTo::create(0.6f, 1.25f * scales[2]), ScaleTo::create(0.6f, scales[2]))));
        _sprites[3]->runAction(RepeatForever::create(
            Sequence::create(FadeTo::create(0.8f, 90), FadeTo::create(0.8f, 255),
                             DelayTime::create(0.8f), Blink::create(0.6f, 3))));
    }

    // A character-map counter: the game's score digits, or the gallery's seven segments.
    _art.counter = FileUtils::getInstance()->isFileExist(kPackageDigits);
    // Both atlases start at the character '0', and the cell size has to match the chosen picture
    // for the digits to be cut out correctly.
    _counter = _art.counter ? Label::createWithCharMap(kPackageDigits, kPackageDigitWidth,
                                                       kPackageDigitHeight, '0')
                            : Label::createWithCharMap(_files.digits, gallery_assets::kDigitWidth,
                                                       gallery_assets::kDigitHeight, '0');
    if (_counter) {
        _counter->setString("0");
        // Anchored on the right, so the number grows to the left as it gains digits and stays
        // inside the column.
        _counter->setAnchorPoint(Vec2(1.0f, 0.5f));
        _counter->setPosition(_left + kLayoutWidth - 40, y);
        // The game's digits keep their own colours; the white segments are tinted.
        if (!_art.counter)
            _counter->setColor(Color3B(120, 230, 255));
        addChild(_counter);
        // Adds one every tenth of a second. It is scheduled only when the counter exists, so the
        // callback can use _counter without a check.
        schedule(
            [this](float) {
                ++_count;
                _counter->setString(std::to_string(_count));
            },
            0.1f, "counter");
    }
    Label* counterCaption = makeLabel("character map", kFont, 18, kCaption, Vec2(1.0f, 0.5f));
    counterCaption->setPosition(_left + kLayoutWidth - 40, y + 56);
    addChild(counterCaption);
}

void GalleryScene::buildPanelAndProgress(float y) {
    // The package's panel, from its sheet or else its single file; else the gallery's own.
    if (hasPackageFrame(kPackagePanel))
        _panel = Scale9Sprite::createWithSpriteFrameName(kPackagePanel, kPackagePanelInsets);
    else if (FileUtils::getInstance()->isFileExist(kPackagePanel))
        _panel = Scale9Sprite::create(kPackagePanelInsets, kPackagePanel);
    // Recorded before the fallback below fills _panel, since afterwards the pointer no longer
    // tells whose art it is. The tint and the text colour depend on this flag.
    _art.panel = _panel != nullptr;
    if (!_panel) {
        const float inset = gallery_assets::kPanelInset;
        // The middle is what the two insets leave: 48 - 2 * 16 = 16, so the stretchable part is a
        // 16 x 16 square at (16, 16).
        const float middle = gallery_assets::kPanelSize - 2 * inset;
        _panel = Scale9Sprite::createWithSpriteFrameName(gallery_assets::kPanel,
                                                         Rect(inset, inset, middle, middle));
    }
    if (_panel) {
        // Copied before the resize, because the caption reports the unstretched size and the
        // content size changes with setPreferredSize.
        const Size original = _panel->getContentSize();
        _panel->setPreferredSize(Size(640, 104));
        // The gallery's white panel is tinted; the package's keeps its colours.
        if (!_art.panel)
            _panel->setColor(Color3B(70, 90, 170));
        _panel->setPosition(_left + kLayoutWidth / 2, y);
        addChild(_panel);
        const std::string from = std::to_string(static_cast<int>(original.width)) + " x " +
                                 std::to_string(static_cast<int>(original.height));
        Label* text = makeLabel("nine-patch panel, " + from + " stretched to 640 x 104", kFont, 22,
                                _art.panel ? Color4B(60, 50, 90, 255) : Color4B::kWhite);
        text->setPosition(_left + kLayoutWidth / 2, y);
        addChild(text, 1);
    }

    const float barY = y - 100;
    Label* caption = makeLabel("progress bar", kFont, 18, kCaption, Vec2(0.0f, 0.5f));
    caption->setPosition(_left + 40, barY + 30);
    addChild(caption);
    Sprite* bar = Sprite::createWithSpriteFrameName(gallery_assets::kBar);
    if (!bar)
        return;
    const float scaleX = 2.6f;
    // The track is 200 * 2.6 = 520 units wide and shares its left edge with the bar. It is 24 high
    // and placed 12 below barY, which centres it on the bar's line.
    LayerColor* track = LayerColor::create(Color4B(50, 54, 84, 255), 200 * scaleX, 24);
    track->setPosition(_left + 40, barY - 12);
    addChild(track);
    _progress = ProgressTimer::create(bar);
    _progress->setType(ProgressTimer::Type::BAR);
    // The midpoint on the left edge, with a change rate along x only, makes the bar fill from left
    // to right at full height.
    _progress->setMidpoint(Vec2(0.0f, 0.5f));
    _progress->setBarChangeRate(Vec2(1.0f, 0.0f));
    _progress->setScaleX(scaleX);
    _progress->setAnchorPoint(Vec2(0.0f, 0.5f));
    _progress->setPosition(_left + 40, barY);
    _progress->setPercentage(35);
    addChild(_progress, 1);
    // ProgressFromTo starts again from 0 on each round, so the value set above does not last once
    // the action runs; the delay holds the full bar for a moment.
    _progress->runAction(RepeatForever::create(
        Sequence::create(ProgressFromTo::create(3.0f, 0, 100), DelayTime::create(0.6f))));
    _percent = makeLabel("0 %", kBold, 22, Color4B::kWhite, Vec2(1.0f, 0.5f));
    _percent->setPosition(_left + kLayoutWidth - 40, barY);
    addChild(_percent);
}

void GalleryScene::buildLanguages(float top, float bottom) {
    Label* caption =
        makeLabel("labels in thirteen languages", kFont, 18, kCaption, Vec2(0.0f, 0.5f));
    caption->setPosition(_left + 40, top);
    addChild(caption);
    const int columns = 3;
    // Rounds up so that a last, partly filled row gets its space: 13 phrases in 3 columns give (13
    // + 2) / 3 = 5 rows.
    const int rows = (static_cast<int>(phrases().size()) + columns - 1) / columns;
    const float cellWidth = (kLayoutWidth - 80) / columns;
    // The 20 units keep the grid clear of the caption. With a visible height of 1280 the top is
    // 830 and the bottom 490 above the lower edge, so a cell is (830 - 20 - 490) / 5 = 64 high.
    const float cellHeight = (top - 20 - bottom) / rows;
    for (std::size_t i = 0; i < phrases().size(); ++i) {
        const Phrase& p = phrases()[i];
        // Fills row by row: index 7 lands in row 2, column 1, counted from zero. Adding 0.5 below
        // aims at the middle of the cell.
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        const float x = _left + 40 + cellWidth * (column + 0.5f);
        const float y = top - 20 - cellHeight * (row + 0.5f);
        Label* phrase = makeLabel(p.play, kBold, 32, Color4B(255, 226, 120, 255));
        phrase->setPosition(x, y + 10);
        addChild(phrase);
        _phraseLabels.push_back(phrase);
        Label* name = makeLabel(p.name, kFont, 17, kCaption);
        name->setPosition(x, y - 22);
        addChild(name);
    }
}

void GalleryScene::buildTableAndButtons(float bottom) {
    const Size tableSize(300, 166);
    const float tableY = bottom + 282;
    Label* caption = makeLabel("scrolling table", kFont, 18, kCaption, Vec2(0.0f, 0.5f));
    caption->setPosition(_left + 40, tableY + tableSize.height + 18);
    addChild(caption);
    LayerColor* frame =
        LayerColor::create(Color4B(40, 44, 70, 255), tableSize.width + 8, tableSize.height + 8);
    frame->setPosition(_left + 36, tableY - 4);
    addChild(frame);
    // The scene serves as both data source and delegate: the table asks it for the number, size
    // and content of rows and reports touches back to it.
    _table = TableView::create(this, tableSize);
    _table->setDirection(ScrollView::Direction::VERTICAL);
    _table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    _table->setDelegate(this);
    _table->setPosition(_left + 40, tableY);
    addChild(_table, 1);
    // Comes after the direction and fill order are set, so that the rows are laid out with them,
    // the first row at the top.
    _table->reloadData();

    // Buttons that reach the host, over a particle fountain.
    const float right = _left + 380;
    Node* alert = makeButton("Alert", Size(140, 56), Color4B(60, 120, 220, 255),
                             [] { showAlert("Hello from the gallery"); });
    alert->setPosition(right, bottom + 392);
    addChild(alert, 2);
    _alertButton = alert;
    Node* video =
        makeButton("Video", Size(140, 56), Color4B(210, 90, 60, 255), [this] { showVideo(); });
    video->setPosition(right + 160, bottom + 392);
    addChild(video, 2);
    _videoButton = video;

    _art.particles = FileUtils::getInstance()->isFileExist(kPackageParticles);
    _particles = _art.particles ? ParticleSystemQuad::create(kPackageParticles) : nullptr;
    if (_particles) {
        // The hearts rise over the lower screen's width; here over the buttons' width.
        _particles->setPosVar(Vec2(130, 6));
    } else {
        // Also reached when the package's file exists but no particle system came of it, so the
        // flag has to be taken back.
        _art.particles = false;
        _particles = ParticleSystemQuad::create(_files.particlePlist);
    }
    if (_particles) {
        _particles->setPosition(right + 150, bottom + 282);
        addChild(_particles, 1);
    }
    Label* particles = makeLabel("particles", kFont, 18, kCaption, Vec2(0.0f, 0.5f));
    particles->setPosition(right, bottom + 290);
    addChild(particles);
}

void GalleryScene::buildPiano(float bottom) {
    _piano = PianoKeyboard::create(Size(640, 210));
    _piano->setPosition(_left + 40, bottom + 24);
    // The keyboard reports a key by its note name, which becomes a sample path in the same form as
    // the table's rows use.
    _piano->setKeyCallback([this](const std::string& name) {
        if (_playNote)
            _playNote("music/" + name + ".mp3");
    });
    addChild(_piano);
    _pianoStatus = makeLabel("piano: loading the notes...", kFont, 20, kCaption, Vec2(0.0f, 0.5f));
    _pianoStatus->setPosition(_left + 40, bottom + 254);
    addChild(_pianoStatus);
}

// Makes a coloured rectangle with a centred label and its own touch listener. The caller sets the
// position and adds it to the scene; an empty action gives a button that only dims.
Node* GalleryScene::makeButton(const std::string& text, const Size& size, const Color4B& colour,
                               std::function<void()> action) {
    LayerColor* button = LayerColor::create(colour, size.width, size.height);
    // The label keeps its own colour; the press still dims both.
    button->setCascadeColorEnabled(false);
    Label* label = makeLabel(text, kBold, 24, Color4B::kWhite);
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and only a claimed touch reports its end or cancellation
    // here. A touch outside returns false and stays free for other listeners.
    listener->onTouchBegan = [button](Touch* touch, Event*) {
        if (!inside(button, touch->getLocation()))
            return false;
        button->setOpacity(170);
        return true;
    };
    listener->onTouchEnded = [button, action](Touch* touch, Event*) {
        button->setOpacity(255);
        // The point is tested again on release, so sliding off the button before lifting the
        // finger calls the action off. The opacity is restored first in either case.
        if (inside(button, touch->getLocation()) && action)
            action();
    };
    listener->onTouchCancelled = [button](Touch*, Event*) { button->setOpacity(255); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    return button;
}

void GalleryScene::showVideo() {
    const BridgeMethod& loaded = bridge::kIsRewardedAdLoaded;
    // Asks the host at the moment of the tap. When nothing is loaded the user is told and another
    // load is requested, so a later tap may succeed.
    if (!PlatformCall::getInstance()->callStaticBooleanMethod(loaded.classPath, loaded.method,
                                                              loaded.signature)) {
        showAlert("No video is ready yet");
        callHost(bridge::kStartLoadRewardedAd);
        return;
    }
    // The outcome comes back through the program's exported callbacks (videoEnded).
    callHost(bridge::kShowRewardedAd);
}

void GalleryScene::onPreloaded() {
    _pianoReady = true;
    _pianoStatus->setString("piano: tap a key, or press A S D F G H J K");
}

void GalleryScene::update(float dt) {
    // Reads the value the running action has reached and cuts off the fraction, so 99.7 shows as
    // 99 %.
    if (_progress && _percent)
        _percent->setString(std::to_string(static_cast<int>(_progress->getPercentage())) + " %");

    // The table scrolls by itself, back and forth, until somebody drags it.
    if (!_table)
        return;
    if (_table->isDragging()) {
        // Set again on every frame of a drag, so the three seconds of rest count from the release.
        _untilAutoScroll = 3.0f;
        return;
    }
    if (_untilAutoScroll > 0.0f) {
        _untilAutoScroll -= dt;
        return;
    }
    const Vec2 offset = _table->getContentOffset();
    const float lowest = _table->minContainerOffset().y, highest = _table->maxContainerOffset().y;
    // Moves 40 units per second whatever the frame rate: a dt of 0.05 gives a step of 2. A
    // positive direction lowers the offset.
    float y = offset.y - _scrollDirection * 40.0f * dt;
    // At either end the direction flips and the offset is held to the limit, so a long frame
    // cannot push the table past its range. std::clamp requires that lowest is not above highest.
    if (y <= lowest || y >= highest) {
        _scrollDirection = -_scrollDirection;
        y = std::clamp(y, lowest, highest);
    }
    _table->setContentOffset(Vec2(offset.x, y));
}

Size GalleryScene::cellSizeForTable(TableView*) {
    return Size(300, 44);
}

TableViewCell* GalleryScene::tableCellAtIndex(TableView* table, ssize_t idx) {
    // A recycled cell still carries the row it showed before, so the colour and text below are set
    // for new and reused cells alike.
    TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = TableViewCell::create();
        LayerColor* stripe = LayerColor::create(Color4B::kWhite, 300, 42);
        // Tags 1 and 2 are how the code below finds the stripe and the label again; the static
        // casts rely on them. The stripe is 42 high in a 44-high row, which leaves a thin gap
        // between rows.
        cell->addChild(stripe, 0, 1);
        Label* label = makeLabel("", kFont, 20, Color4B::kWhite, Vec2(0.0f, 0.5f));
        label->setPosition(14, 21);
        cell->addChild(label, 1, 2);
    }
    auto* stripe = static_cast<LayerColor*>(cell->getChildByTag(1));
    stripe->setColor(idx % 2 ? Color3B(58, 64, 104) : Color3B(74, 82, 130));
    auto* label = static_cast<Label*>(cell->getChildByTag(2));
    // Rows are shown counted from one while the note uses the zero-based index: idx 9 reads as Row
    // 10 with note e2.
    label->setString("Row " + std::to_string(idx + 1) + "   note " + rowNote(idx));
    return cell;
}

ssize_t GalleryScene::numberOfCellsInTableView(TableView*) {
    return kTableRows;
}

void GalleryScene::tableCellTouched(TableView*, TableViewCell* cell) {
    // Takes the index from the cell at the time of the touch, since a recycled cell stands for
    // different rows over time. The name comes from rowNote, so the sound matches the text shown.
    if (_playNote)
        _playNote("music/" + rowNote(cell->getIdx()) + ".mp3");
}
