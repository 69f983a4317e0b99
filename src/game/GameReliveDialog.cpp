/*
 * Offers to go on with a failed run and ends the offer itself when time is up. A one-button offer
 * takes its button from the dialog frame, set in create(); the two-button offer makes its own in
 * buildView(). The view is built on the first onEnter() from the record and the tile count, so
 * both must be set before the dialog is added to a scene. update() then lowers _remaining each
 * frame. A choice leaves through onConfirmClick(), while the close button and the countdown at
 * zero share onCancelClick().
 */
#include "game/GameReliveDialog.h"

#include "data/SongRecordModel.h"
#include "game/StarsView.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "language/CStrinCfg.h"
#include "language/MultiLangLabelTTF.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/nodes/Label.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace {

const char* const kButtonFrame = "revive/btn_bg.png";
const char* const kBackground = "img/bg_revive.png";
const char* const kCloseImage = "img/close_red.png";
const char* const kVideoIcon = "revive/video_icon.png";
const char* const kDiamondIcon = "revive/diamond_icon.png";
const char* const kCounterDigits = "fonts/num_revive_counter.png";
// The cell size by which the digit picture is cut into glyphs; a picture with other cells needs
// other numbers here.
constexpr int kDigitWidth = 95;
constexpr int kDigitHeight = 104;
// Between a button's text and its icon.
constexpr float kButtonGap = 5.0f;
// Between the three parts of the next-star line.
constexpr float kLineGap = 12.0f;
// The next-star line: its middle, the room the panel's border leaves it, and where its two
// halves go when it wraps (clear of the counter above and the stars below).
constexpr float kLineY = 312.0f;
// Kept free on both sides, so the line's room is the panel's width less 80.
constexpr float kLineMargin = 40.0f;
constexpr float kWrappedLineUp = 24.0f;
constexpr float kWrappedLineDown = 16.0f;
// A share of the panel's height, unlike kLineY, which is a plain height in the panel's space.
constexpr float kButtonY = 0.154f;
// Marks the ring's current turn, so that only one runs at a time.
constexpr int kRingTurnTag = 1;
// Two half turns follow each other, so the ring goes round once a second.
constexpr float kHalfTurnSeconds = 0.5f;

const stagekit::Color3B kTitlePink(255, 153, 229);
const stagekit::Color3B kNumberRed(255, 106, 108);
const stagekit::Color3B kDescPink(255, 81, 153);

stagekit::Label* makeLabel(const std::string& text, const std::string& font, float size,
                           const stagekit::Color3B& colour) {
    stagekit::Label* label = stagekit::Label::createWithTTF(text, font, size);
    label->setTextColor(stagekit::Color4B(colour, 255));
    return label;
}

// The content size leaves the node's own scale out, so it is multiplied in here.
float scaledWidth(const stagekit::Node* node) {
    return node->getContentSize().width * node->getScaleX();
}

// The width of labels set side by side, kLineGap apart.
float lineWidth(stagekit::Label* const* first, stagekit::Label* const* last) {
    // `last` is one past the end, as with iterators. Parts 100, 40 and 60 wide give 100 + 12 + 40
    // + 12 + 60 = 224; the first part adds no gap.
    float width = 0.0f;
    for (auto* part = first; part != last; ++part)
        width += (part == first ? 0.0f : kLineGap) + scaledWidth(*part);
    return width;
}

// Sets the labels side by side, centred on `middle`; a line wider than `room` takes smaller
// sizes, the same share for every label, down to the smallest readable one.
void placeLine(stagekit::Label* const* first, stagekit::Label* const* last, float middle, float y,
               float room) {
    const float width = lineWidth(first, last);
    if (width > room)
        for (auto* part = first; part != last; ++part)
            (*part)->setSystemFontSize(
                std::max(kLabelSizeFloor, (*part)->getSystemFontSize() * room / width));
    // Measured again, because new font sizes change the widths. x is the left edge of each label,
    // so the labels must already be anchored at their left middle.
    float x = middle - lineWidth(first, last) * 0.5f;
    for (auto* part = first; part != last; ++part) {
        (*part)->setPosition(x, y);
        x += scaledWidth(*part) + kLineGap;
    }
}

} // namespace

GameReliveDialog* GameReliveDialog::create(GAME_RELIVE_TYPE type) {
    // A failed allocation gives null here, and the setup below is passed over.
    auto* dialog = new (std::nothrow) GameReliveDialog();
    if (dialog) {
        dialog->_reliveType = type;
        // The frame's button gets no callback yet; buildView() sets it together with the content.
        // The two-button offer leaves the frame without a confirm button.
        if (type != GAME_RELIVE_ANY) {
            MySprite* confirm = lum_CreateMySprite(kButtonFrame, nullptr);
            if (confirm) {
                confirm->setClickEffect(CLICK_EFFECT_SHRINK);
                dialog->setConfirmBtn(confirm);
            }
        }
        dialog->setBgPNG(kBackground);
    }
    return stagekit::autoreleaseIfInitialised(
        dialog, [](GameReliveDialog* object) { return object->init(); });
}

bool GameReliveDialog::init() {
    return BaseDialog::init();
}

void GameReliveDialog::onEnter() {
    BaseDialog::onEnter();
    // Built once, like the frame: coming back on stage keeps the countdown where it was.
    if (_isViewBuilt)
        return;
    _isViewBuilt = true;
    buildView();
}

void GameReliveDialog::buildView() {
    stagekit::Sprite* panel = getPanel();
    const stagekit::Size size = panel->getContentSize();

    if (MySprite* close = lum_CreateMySprite(
            kCloseImage, [this](stagekit::Ref* sender) { onCancelClick(sender); })) {
        close->setClickEffect(CLICK_EFFECT_SHRINK);
        close->setTouchAreaSizeScale(3.0f);
        // A fixed place in the panel's space; it does not follow the panel's size as the buttons
        // below do.
        close->setPosition(487, 428);
        panel->addChild(close, 1);
        _closeButton = close;
        // The frame's own close button sits just beside it and does the same: two crosses,
        // one over the other, would look like a fault.
        if (MySprite* frameClose = getCloseBtn())
            frameClose->setVisible(false);
    }

    buildCountdown(panel);
    buildNextStarLine(panel);

    const float buttonY = size.height * kButtonY;
    if (_reliveType == GAME_RELIVE_ANY) {
        _videoBtn = lum_CreateMySprite(kButtonFrame, [this](stagekit::Ref*) { onVideoClicked(); });
        _diamondBtn =
            lum_CreateMySprite(kButtonFrame, [this](stagekit::Ref*) { onDiamondClicked(); });
        // Shares of the panel's width, each 0.26 from the middle. The order matters: index 0 is
        // the video button, and the loop passes i == 0 to decorate() as its video flag.
        const float xs[] = {0.24f, 0.76f};
        MySprite* buttons[] = {_videoBtn, _diamondBtn};
        for (int i = 0; i < 2; ++i) {
            if (!buttons[i])
                continue;
            buttons[i]->setClickEffect(CLICK_EFFECT_SHRINK);
            buttons[i]->setPosition(size.width * xs[i], buttonY);
            decorate(buttons[i], i == 0);
            panel->addChild(buttons[i], 1);
        }
    } else if (MySprite* confirm = getConfirmBtn()) {
        // Only the height is set; the button keeps the horizontal place it already has.
        confirm->setPositionY(buttonY);
        decorate(confirm, _reliveType == GAME_RELIVE_VIDEO);
        // _reliveType holds the single choice since create(), so nothing is stored here before
        // onConfirmClick(), unlike in choose().
        confirm->setCallback([this](stagekit::Ref*) {
            if (!hasConfirmCallback())
                return;
            SongManager::getInstance()->playClickEffect();
            onConfirmClick(this);
        });
    }

    // The countdown starts here, once the counter and the ring exist, and not when the dialog is
    // created.
    scheduleUpdate();
}

void GameReliveDialog::buildCountdown(stagekit::Node* panel) {
    const stagekit::Size size = panel->getContentSize();
    // The middle of the panel's top edge, so the counter stands half above the panel. The pieces
    // share one z-order and are drawn in the order they are added: background, round, ring,
    // digits.
    const stagekit::Vec2 centre(size.width * 0.5f, size.height);

    stagekit::Sprite* background = lum_CreateSprite("revive/count_down_bg.png");
    background->setPosition(centre);
    panel->addChild(background, 2);
    stagekit::Sprite* round = lum_CreateSprite("revive/count_down_round_2.png");
    round->setPosition(centre);
    panel->addChild(round, 2);
    _ring = lum_CreateSprite("revive/count_down_round.png");
    _ring->setPosition(centre);
    panel->addChild(_ring, 2);

    _counterLabel =
        stagekit::Label::createWithCharMap(kCounterDigits, kDigitWidth, kDigitHeight, '0');
    if (_counterLabel) {
        _counterLabel->setString(std::to_string(static_cast<int>(std::ceil(_remaining))));
        _counterLabel->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        _counterLabel->setPosition(centre);
        panel->addChild(_counterLabel, 2);
    }
}

void GameReliveDialog::buildNextStarLine(stagekit::Node* panel) {
    // Without a record there is nothing to count towards.
    if (!_songRecord)
        return;
    const stagekit::Size size = panel->getContentSize();
    const std::string titleFont = MultiLanguageManager::getInstance()->getLanguageTitleFont();
    // The rows still to play for the next star; below 1 there is nothing left to count, and a
    // single line replaces the count and the stars.
    const int more = _songRecord->getNextStarMoreTilesNeed(_tiles);
    // The description's height as a share of the panel's: 0.3 leaves room for the stars at 0.51,
    // and the shorter layout without stars raises it to 0.4.
    float descY = 0.3f;

    if (more < 1) {
        stagekit::Label* now = makeLabel(getLocalString("revive_now"), titleFont, 40, kTitlePink);
        now->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        now->setPosition(size.width * 0.5f, size.height * 0.58f);
        panel->addChild(now);
        descY = 0.4f;
    } else {
        stagekit::Label* parts[] = {
            makeLabel(getLocalString("revive_title_only"), titleFont, 32, kTitlePink),
            makeLabel(std::to_string(more), titleFont, 44, kNumberRed),
            makeLabel(getLocalString("revive_title_more"), titleFont, 32, kTitlePink),
        };
        for (stagekit::Label* part : parts) {
            part->setAnchorPoint(stagekit::Vec2(0.0f, 0.5f));
            panel->addChild(part);
        }
        const float room = size.width - 2 * kLineMargin;
        // Wrapping comes before shrinking: a line that fits keeps its sizes, and after a wrap only
        // a half that is still too wide gets smaller. The halves stand at 312 + 24 = 336 and 312 -
        // 16 = 296.
        if (lineWidth(parts, parts + 3) <= room) {
            placeLine(parts, parts + 3, size.width * 0.5f, kLineY, room);
        } else {
            // Longer languages: the count on the first line, what it counts to on the second.
            placeLine(parts, parts + 2, size.width * 0.5f, kLineY + kWrappedLineUp, room);
            placeLine(parts + 2, parts + 3, size.width * 0.5f, kLineY - kWrappedLineDown, room);
        }

        if (StarsView* stars =
                StarsView::create("revive/star", _songRecord->getNextStarCount(_tiles), 24, true)) {
            stars->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
            stars->setPosition(size.width * 0.5f, size.height * 0.51f);
            panel->addChild(stars);
        }
    }

    MultiLangLabelTTF* desc = MultiLangLabelTTF::create("revive_desc", 25, kDescPink);
    if (desc) {
        desc->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        desc->setPosition(size.width * 0.5f, size.height * descY);
        panel->addChild(desc);
    }
}

// The video button has its text first and its icon second, the diamond button the other way round.
// Both are placed as one pair.
void GameReliveDialog::decorate(MySprite* button, bool video) {
    const std::string font = MultiLanguageManager::getInstance()->getLanguageFont();
    stagekit::Node* first = nullptr;
    stagekit::Node* second = nullptr;
    if (video) {
        first = makeLabel(getLocalString("revive_btn"), font, 25, stagekit::Color3B::kWhite);
        second = lum_CreateSprite(kVideoIcon);
    } else {
        first = lum_CreateSprite(kDiamondIcon);
        second = makeLabel(std::to_string(kDiamondCost), font, 30, stagekit::Color3B::kWhite);
    }
    const stagekit::Size size = button->getContentSize();
    // In a button 200 wide, parts of 90 and 40 make a pair of 90 + 5 + 40 = 135. It starts at (200
    // - 135) / 2 = 32.5, and the second part at 32.5 + 90 + 5 = 127.5.
    const float pairWidth = scaledWidth(first) + kButtonGap + scaledWidth(second);
    const float left = (size.width - pairWidth) * 0.5f;
    first->setAnchorPoint(stagekit::Vec2(0.0f, 0.5f));
    first->setPosition(left, size.height * 0.5f);
    second->setAnchorPoint(stagekit::Vec2(0.0f, 0.5f));
    second->setPosition(left + scaledWidth(first) + kButtonGap, size.height * 0.5f);
    button->addChild(first);
    button->addChild(second);
}

void GameReliveDialog::onVideoClicked() {
    // With no confirm callback set the press is dropped before the sound, and the countdown goes
    // on.
    if (!hasConfirmCallback())
        return;
    SongManager::getInstance()->playClickEffect();
    choose(GAME_RELIVE_VIDEO);
}

void GameReliveDialog::onDiamondClicked() {
    if (!hasConfirmCallback())
        return;
    SongManager::getInstance()->playEffect(kCoinEffect);
    choose(GAME_RELIVE_DIAMOND);
}

void GameReliveDialog::choose(GAME_RELIVE_TYPE choice) {
    // Stored before onConfirmClick(), because the confirm callback learns the choice from
    // getReliveType(); until now it may still say GAME_RELIVE_ANY.
    _reliveType = choice;
    onConfirmClick(this);
}

void GameReliveDialog::update(float dt) {
    _remaining -= dt;
    // A long frame can carry the time well past zero, so the test is not for zero itself.
    if (_remaining <= 0.0f) {
        if (_ring)
            _ring->stopAllActions();
        // Stopped before the cancel, so that no later frame can report the end a second time.
        unscheduleUpdate();
        onCancelClick(this);
        return;
    }
    // Rounded up, so 4.2 seconds left still show 5 and 0.1 shows 1; a zero never appears, as the
    // branch above has returned by then.
    if (_counterLabel)
        _counterLabel->setString(std::to_string(static_cast<int>(std::ceil(_remaining))));
    // One half-and-half turn at a time: turns started on every frame would fight over the
    // ring's angle instead of adding up.
    if (_ring && !_ring->getActionByTag(kRingTurnTag)) {
        // Two turns of -180 degrees make one full circle in a second. When the sequence is done
        // its tag is no longer found on the ring, and the next frame starts another.
        stagekit::Sequence* turn =
            stagekit::Sequence::create(stagekit::RotateBy::create(kHalfTurnSeconds, -180.0f),
                                       stagekit::RotateBy::create(kHalfTurnSeconds, -180.0f));
        turn->setTag(kRingTurnTag);
        _ring->runAction(turn);
    }
}
