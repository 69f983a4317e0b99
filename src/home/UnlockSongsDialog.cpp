/*
 * Builds a dialog that shows the songs a level unlocks as rows between a header and a return
 * button. initView() fixes the header around the window's centre, then sends the rows and the
 * button up from one point below the screen, carrying the target height and the delay on from one
 * to the next. A tap on a row goes through onSongSelect(), which hands the song to the owner and
 * then closes the dialog, while the return button just closes it.
 */
#include "home/UnlockSongsDialog.h"

#include "data/SongRecordManager.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/SongListItem.h"
#include "language/LocalLabel.h"
#include "language/MultiLangLabelTTF.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Label.h"

#include <new>

namespace {
// Rows and the return button wait in turn below the screen, then slide up.
constexpr float kStartY = -90.0f;
// A delay is the factor times kDelayUnit: 0.2 * 0.2 = 0.04 for the first row, then 0.3 * 0.2 =
// 0.06 more for each next one (0.10, 0.16). The step is shorter than kSlideDuration, so
// neighbouring slides overlap.
constexpr float kFirstDelayFactor = 0.2f;
constexpr float kDelayFactorStep = 0.3f;
constexpr float kDelayUnit = 0.2f;
constexpr float kRowWidthShare = 0.92f;
} // namespace

UnlockSongsDialog* UnlockSongsDialog::create(int level) {
    return stagekit::autoreleaseIfInitialised(
        new (std::nothrow) UnlockSongsDialog(level),
        [](UnlockSongsDialog* dialog) { return dialog->init(); });
}

void UnlockSongsDialog::initView() {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    const stagekit::Vector<SongRecordModel*> songs =
        SongRecordManager::getInstance()->getUnlockSongs(_unlockLevel);
    const float n = static_cast<float>(songs.size());

    // Only a row or the return button closes it; the base's listener already takes every
    // touch, so the screen below stays inert.
    setIsOutsideTouchDismissed(false);

    _header = lum_CreateSprite("img/home/top_unlock_songs.png");
    _header->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    const float headerWidth = _header->getContentSize().width;
    // Stretches the picture to the window's width; a picture of no width would divide by zero.
    if (headerWidth > 0)
        _header->setScale(win.width / headerWidth);
    // Header to return button spans n + 1 pitches, centred 10 above the middle. For two songs the
    // header is at +280 from the middle, the rows at +100 and -80, the button at -260.
    _header->setPosition(win.width / 2, win.height / 2 + (n + 1) * kRowPitch / 2 + 10);
    addChild(_header);
    stagekit::Label* title = createLocalTitleLabel("unlock_title", 60);
    // The title is a sibling of the header, not its child, so the header's scale does not change
    // the text size.
    title->setPosition(_header->getPosition());
    addChild(title, 1);

    const stagekit::Vec2 start(win.width / 2, kStartY);
    float y = _header->getPositionY() - kRowPitch;
    float delayFactor = kFirstDelayFactor;
    for (SongRecordModel* record : songs) {
        SongListItem* item = SongListItem::create(
            record, stagekit::Size(win.width * kRowWidthShare, kRowHeight), 0, false);
        // Skipping before y and delayFactor move on leaves neither a gap in the column nor a pause
        // in the slide.
        if (!item)
            continue;
        item->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        item->setPosition(start);
        item->setSongSelectCallback([this](stagekit::Ref* sender, SongRecordModel* selected) {
            onSongSelect(sender, selected);
        });
        item->runAction(stagekit::Sequence::create(
            stagekit::DelayTime::create(delayFactor * kDelayUnit),
            stagekit::MoveTo::create(kSlideDuration, stagekit::Vec2(win.width / 2, y)), nullptr));
        addChild(item);
        _songItems.push_back(item);
        y -= kRowPitch;
        delayFactor += kDelayFactorStep;
    }

    _returnButton = lum_CreateMySprite("level/recieve_btn.png",
                                       [this](stagekit::Ref* sender) { onCloseClicked(sender); });
    if (_returnButton) {
        _returnButton->setClickEffect(CLICK_EFFECT_SHRINK);
        MultiLangLabelTTF* text =
            MultiLangLabelTTF::create("unlock_return", 42, stagekit::Color3B::kWhite);
        text->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        const stagekit::Size& button = _returnButton->getContentSize();
        text->setPosition(button.width / 2, button.height / 2);
        _returnButton->addChild(text);
        _returnButton->setPosition(start);
        // y and delayFactor come from the loop as it ended, so the button takes the slot after the
        // last row, or the first slot when there is no row.
        _returnButton->runAction(stagekit::Sequence::create(
            stagekit::DelayTime::create(delayFactor * kDelayUnit),
            stagekit::MoveTo::create(kSlideDuration, stagekit::Vec2(win.width / 2, y)), nullptr));
        addChild(_returnButton);
    }
}

void UnlockSongsDialog::onSongSelect(stagekit::Ref* sender, SongRecordModel* record) {
    // The owner hears of the choice before the close begins; with no callback set, a tap just
    // closes.
    if (_songSelectCallback)
        _songSelectCallback(sender, record);
    onCloseClicked(this);
}
