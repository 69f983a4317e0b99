/*
 * Puts the revive dialog on a test stage and drives it by time and taps. A shared helper gives the
 * dialog a record, a row count and callbacks, then waits for its pop-in; a tap at panel
 * coordinates then either confirms a way to revive or closes the dialog. The callbacks write into
 * the fixture, where the tests compare the chosen types and the dismissals with what the dialog
 * itself reports. A dialog leaves the scene when it is answered or times out, so tests that read
 * it afterwards retain it first and release it at the end.
 */
#include "tests/support/game/ToolkitTest.h"

#include "data/SongRecordModel.h"
#include "game/GameReliveDialog.h"
#include "game/StarsView.h"
#include "guilib/Classes/gui/MySprite.h"
#include "host/testing/RecordingHost.h"
#include "language/CSingleton.h"
#include "language/CStrinCfg.h"
#include "song/SongManager.h"
#include "stagekit/nodes/Label.h"

#include <set>
#include <string>
#include <vector>

namespace {

// A 600 x 500 dialog background at (360, 0.54 x 1280): its (0, 0) is at (60, 441.2).
const stagekit::Vec2 kPanelOrigin(60.0f, 1280.0f * 0.54f - 250.0f);
// The same size as the img/bg_revive.png that SetUp() writes. Layout expectations below are
// fractions of these two, so picture, constants and kPanelOrigin have to change together.
constexpr float kW = 600.0f;
constexpr float kH = 500.0f;

// Holds what the dialog's callbacks report, together with the song record that the shown dialogs
// share.
class GameReliveDialogTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        writePicture("img/bg_revive.png", 600, 500);
        writePicture("img/close_red.png", 40, 40);
        writePicture("fonts/num_revive_counter.png", 950, 104);
        addFrame("revive/btn_bg.png", 200, 80);
        addFrame("revive/video_icon.png", 30, 20);
        addFrame("revive/diamond_icon.png", 24, 24);
        addFrame("revive/count_down_round.png", 120, 120);
        for (const char* suffix : {"_0_0", "_0_1", "_1_0", "_1_1"})
            addFrame(std::string("revive/star") + suffix + ".png", 40, 40);
        SongManager::getInstance()->setIsNotesPreloaded(true);
        // The fixture holds its own reference from here to TearDown(), so the record outlives the
        // frames a test runs.
        record = SongRecordModel::create();
        record->retain();
        // The star expectations rest on this number: 25 played rows leave 5 to the third star, and
        // 180 earn all six.
        record->setFullTiles(30);
    }
    void TearDown() override {
        record->release();
        ToolkitTest::TearDown();
    }
    // Shows a dialog ready to be tapped. Record and row count are set before it joins the scene,
    // and the 0.3 seconds let the pop-in finish, so the buttons are in their final places when
    // tapPanel() aims at them. With withConfirm false no confirm callback is set at all, which is
    // a case of its own.
    GameReliveDialog* show(GAME_RELIVE_TYPE type, int tiles, bool withConfirm = true) {
        GameReliveDialog* dialog = GameReliveDialog::create(type);
        dialog->setSongRecord(record);
        dialog->setTiles(tiles);
        if (withConfirm)
            dialog->setConfirmCallback([this](stagekit::Ref* sender) {
                // The sender is the dialog, and its type is read at the moment of confirming. An
                // offer created as GAME_RELIVE_ANY therefore reports the button that was tapped,
                // not the type it was created with.
                chosen.push_back(static_cast<GameReliveDialog*>(sender)->getReliveType());
            });
        dialog->setDismissCallback([this](stagekit::Ref*) { ++dismissals; });
        scene->addChild(dialog, 101);
        stage.advance(0.3f); // popped in
        return dialog;
    }
    // The words around the count of the next-star line.
    void useNextStarWords(const std::string& only, const std::string& more) {
        // Call it ahead of show(), so that the words are loaded when the dialog builds its labels.
        stage.writeFile("strings.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<string>\n"
                                       "    <item key=\"revive_title_only\" value=\"" +
                                           only +
                                           "\"/>\n"
                                           "    <item key=\"revive_title_more\" value=\"" +
                                           more + "\"/>\n</string>");
        CStrinCfg::setStringFile("strings.xml");
        CSingleton<CStrinCfg>::getInstance().loadString();
    }
    // Takes panel coordinates and adds the panel's origin: the video button at (144, 77) is tapped
    // at (204, 518.2) on the screen. The short advance afterwards lets the dialog act on the tap.
    void tapPanel(float x, float y) {
        stage.tap(kPanelOrigin + stagekit::Vec2(x, y));
        stage.advance(0.1f);
    }
    int coinSounds() {
        int count = 0;
        // The comparison adds 1 for a matching path and 0 for another effect.
        for (const auto& call : stage.audio().getCalls("playEffect"))
            count += call.path == "audio/use_coin.mp3";
        return count;
    }
    // The panel's font labels, by text.
    static stagekit::Label* findLabel(stagekit::Node* panel, const std::string& text) {
        // Looks at direct children and skips character-map labels, so a digit drawn from a picture
        // font is not taken for the row count "5". Returns null when no label has the text, which
        // tests also use to prove a line is absent.
        for (stagekit::Node* child : panel->getChildren()) {
            auto* label = dynamic_cast<stagekit::Label*>(child);
            if (label && !label->isCharMap() && label->getString() == text)
                return label;
        }
        return nullptr;
    }

    SongRecordModel* record = nullptr;
    RecordingHost host;
    // The types confirmed so far, in order; loops clear it before each dialog.
    std::vector<GAME_RELIVE_TYPE> chosen;
    int dismissals = 0;
};

// Builds the dialog without show(), whose 0.3 seconds of waiting would be missing from the
// measured countdown.
TEST_F(GameReliveDialogTest, CountsDownFiveToOneThenDismissesItself) {
    GameReliveDialog* dialog = GameReliveDialog::create(GAME_RELIVE_ANY);
    dialog->setDismissCallback([this](stagekit::Ref*) { ++dismissals; });
    // The dialog leaves the scene when it dismisses itself, yet its parent and ring are read after
    // that.
    dialog->retain();
    scene->addChild(dialog, 101);
    ASSERT_NE(dialog->getCounterLabel(), nullptr);
    EXPECT_EQ(dialog->getCounterLabel()->getString(), "5");
    EXPECT_EQ(dialog->getCounterLabel()->getPosition(), stagekit::Vec2(kW * 0.5f, kH));

    std::vector<std::string> shown;
    std::set<float> angles;
    int frames = 0;
    // The limit of 400 frames ends the loop if the dismissal does not come.
    while (dismissals == 0 && frames < 400) {
        stage.frame();
        ++frames;
        // Leave before the checks below: a dismissed dialog's ring has no running action, so the
        // expectation of exactly one would fail on the last frame.
        if (dismissals)
            break;
        const std::string text = dialog->getCounterLabel()->getString();
        // Records changes of the text rather than every frame, so a skipped, repeated or extra
        // number shows up in the list.
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
        // One turn at a time keeps the ring turning steadily.
        EXPECT_EQ(dialog->getRing()->getNumberOfRunningActions(), 1u);
        // The set keeps distinct angles; more than 100 of them mean that the ring moves in small
        // steps and not in a few jumps.
        angles.insert(dialog->getRing()->getRotation());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(dismissals, 1);
    // Two frames of tolerance cover the rounding of five seconds to whole frames.
    EXPECT_NEAR(frames * stage.dt(), 5.0f, 2 * stage.dt());
    EXPECT_GT(angles.size(), 100u);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(dialog->getRing()->getNumberOfRunningActions(), 0u);
    dialog->release();
}

TEST_F(GameReliveDialogTest, TellsTheRowsMissingForTheNextStar) {
    useNextStarWords("Only", "more to go!");
    // 25 of 30 rows: two stars, five more rows for the third.
    GameReliveDialog* dialog = show(GAME_RELIVE_ANY, 25);
    stagekit::Node* panel = dialog->getPanel();
    stagekit::Label* only = findLabel(panel, "Only");
    stagekit::Label* count = findLabel(panel, "5");
    stagekit::Label* more = findLabel(panel, "more to go!");
    ASSERT_TRUE(only && count && more);
    EXPECT_EQ(findLabel(panel, "revive_now"), nullptr);
    EXPECT_EQ(count->getSystemFontSize(), 44.0f);
    EXPECT_EQ(count->getTextColor(), stagekit::Color4B(255, 106, 108, 255));
    // Centred on the dialog with gaps of 12.
    const float w1 = only->getContentSize().width;
    const float w2 = count->getContentSize().width;
    const float w3 = more->getContentSize().width;
    // The three labels and two gaps are centred as one line. With widths of 80, 26 and 210 the
    // line is 340 wide, so the labels would start at 130, 222 and 260.
    EXPECT_FLOAT_EQ(only->getPositionX(), kW * 0.5f - (w1 + 12 + w2 + 12 + w3) * 0.5f);
    EXPECT_FLOAT_EQ(count->getPositionX(), only->getPositionX() + w1 + 12);
    EXPECT_FLOAT_EQ(more->getPositionX(), count->getPositionX() + w2 + 12);
    EXPECT_EQ(more->getPositionY(), 312.0f);

    StarsView* stars = nullptr;
    for (stagekit::Node* child : panel->getChildren())
        if (auto* view = dynamic_cast<StarsView*>(child))
            stars = view;
    ASSERT_NE(stars, nullptr);
    // The view counts three stars although 25 of 30 rows earn two.
    EXPECT_EQ(stars->getStarCount(), 3);
    EXPECT_TRUE(stars->getIsDisableShow());
    // The strings written above have no entry for this key, so the label shows the key itself and
    // can be found by it.
    stagekit::Label* desc = findLabel(panel, "revive_desc");
    ASSERT_NE(desc, nullptr);
    // Height 150, below the next-star line; without that line the description moves up to 200.
    EXPECT_FLOAT_EQ(desc->getPositionY(), kH * 0.3f);
}

TEST_F(GameReliveDialogTest, ANextStarLineTooLongForThePanelWrapsAfterTheCount) {
    // As Russian or Portuguese run: far wider than the panel's 600 on one line.
    useNextStarWords("Remaining only", "until the next star of this song!");
    GameReliveDialog* dialog = show(GAME_RELIVE_ANY, 25);
    stagekit::Node* panel = dialog->getPanel();
    stagekit::Label* only = findLabel(panel, "Remaining only");
    stagekit::Label* count = findLabel(panel, "5");
    stagekit::Label* more = findLabel(panel, "until the next star of this song!");
    ASSERT_TRUE(only && count && more);
    // The words and the count on one line, what they count to on the next, below it.
    EXPECT_EQ(only->getPositionY(), count->getPositionY());
    EXPECT_GT(only->getPositionY(), more->getPositionY());
    EXPECT_FLOAT_EQ(count->getPositionX(),
                    only->getPositionX() + only->getContentSize().width + 12);
    // Each line centred and inside the panel's border, no smaller than readable.
    const float firstLine = only->getContentSize().width + 12 + count->getContentSize().width;
    EXPECT_NEAR(only->getPositionX() + firstLine / 2, kW / 2, 0.01f);
    for (stagekit::Label* label : {only, count, more}) {
        SCOPED_TRACE(label->getString());
        // A border of 40 on both sides leaves 520 of the panel's 600 for a line; the 0.01 absorbs
        // float rounding.
        EXPECT_GE(label->getPositionX(), 40.0f - 0.01f);
        EXPECT_LE(label->getPositionX() + label->getContentSize().width, kW - 40.0f + 0.01f);
        EXPECT_GE(label->getSystemFontSize(), 20.0f);
    }
    // The first line fits as it is; only the second is made smaller.
    EXPECT_EQ(only->getSystemFontSize(), 32.0f);
    EXPECT_LT(more->getSystemFontSize(), 32.0f);
}

TEST_F(GameReliveDialogTest, NoMoreRowsNeededSaysReviveNow) {
    // 180 rows earn all six: there is no next star to reach.
    GameReliveDialog* dialog = show(GAME_RELIVE_ANY, 180);
    stagekit::Node* panel = dialog->getPanel();
    stagekit::Label* now = findLabel(panel, "revive_now");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getPosition(), stagekit::Vec2(kW * 0.5f, kH * 0.58f));
    EXPECT_EQ(findLabel(panel, "revive_title_only"), nullptr);
    stagekit::Label* desc = findLabel(panel, "revive_desc");
    ASSERT_NE(desc, nullptr);
    EXPECT_FLOAT_EQ(desc->getPositionY(), kH * 0.4f);
}

// Taps each button of a two-button offer on a fresh dialog. Confirming closes the dialog without
// counting as a dismissal, and the coin sound belongs to the diamond choice alone.
TEST_F(GameReliveDialogTest, TheTwoButtonOfferReportsTheChoice) {
    struct Case {
        float x;
        GAME_RELIVE_TYPE chosen;
        int coinSounds;
    };
    const Case cases[] = {{kW * 0.24f, GAME_RELIVE_VIDEO, 0}, {kW * 0.76f, GAME_RELIVE_DIAMOND, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        chosen.clear();
        // Without this, the sounds of the previous case would be counted again.
        stage.audio().clearCalls();
        GameReliveDialog* dialog = show(GAME_RELIVE_ANY, 25);
        dialog->retain();
        EXPECT_EQ(dialog->getVideoBtn()->getPosition(), stagekit::Vec2(kW * 0.24f, kH * 0.154f));
        tapPanel(c.x, kH * 0.154f);
        EXPECT_EQ(chosen, std::vector<GAME_RELIVE_TYPE>{c.chosen});
        EXPECT_EQ(dialog->getReliveType(), c.chosen);
        EXPECT_EQ(coinSounds(), c.coinSounds);
        EXPECT_EQ(dialog->getParent(), nullptr);
        dialog->release();
    }
    EXPECT_EQ(dismissals, 0);
}

// With nobody to report to, a tap must neither close the dialog, nor change its type, nor play the
// coin sound.
TEST_F(GameReliveDialogTest, ButtonsDoNothingWithoutAConfirmCallback) {
    GameReliveDialog* dialog = show(GAME_RELIVE_ANY, 25, false);
    tapPanel(kW * 0.24f, kH * 0.154f);
    tapPanel(kW * 0.76f, kH * 0.154f);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(dialog->getReliveType(), GAME_RELIVE_ANY);
    EXPECT_EQ(coinSounds(), 0);
    EXPECT_EQ(dismissals, 0);
}

TEST_F(GameReliveDialogTest, AOneButtonOfferConfirmsItsOwnKind) {
    for (GAME_RELIVE_TYPE type : {GAME_RELIVE_VIDEO, GAME_RELIVE_DIAMOND}) {
        SCOPED_TRACE(type);
        chosen.clear();
        GameReliveDialog* dialog = show(type, 25);
        dialog->retain();
        EXPECT_EQ(dialog->getVideoBtn(), nullptr);
        MySprite* confirm = dialog->getConfirmBtn();
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->getName(), "revive/btn_bg.png");
        EXPECT_EQ(confirm->getClickEffect(), CLICK_EFFECT_SHRINK);
        EXPECT_EQ(confirm->getPosition(), stagekit::Vec2(kW * 0.5f, kH * 0.154f));
        // The button shows its kind's text or amount.
        bool hasFive = false;
        // Each label overwrites hasFive, so the last label among the button's children decides.
        for (stagekit::Node* child : confirm->getChildren())
            if (auto* label = dynamic_cast<stagekit::Label*>(child))
                hasFive = label->getString() == "5";
        // 5 is the price in diamonds, so it must not appear on the video button.
        EXPECT_EQ(hasFive, type == GAME_RELIVE_DIAMOND);

        tapPanel(kW * 0.5f, kH * 0.154f);
        EXPECT_EQ(chosen, std::vector<GAME_RELIVE_TYPE>{type});
        EXPECT_EQ(dialog->getParent(), nullptr);
        dialog->release();
    }
}

// The tap lands 50 to the right of x 487: beyond the picture's half width of 20, but within the 60
// that the tripled touch area reaches.
TEST_F(GameReliveDialogTest, TheCloseButtonDismisses) {
    GameReliveDialog* dialog = show(GAME_RELIVE_ANY, 25);
    dialog->retain();
    // The touch area is three times the 40-point picture.
    tapPanel(487 + 50, 428);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

} // namespace
