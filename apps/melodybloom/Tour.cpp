/*
 * Walks the running game through its screens with simulated touches and keys, saves a PNG of each
 * and, when asked, audits the layout behind each picture. The visits run in a fixed order, and
 * each starts from the state the one before it left: the topic unfolded on the home tab later
 * supplies the song to buy, and the result scene of the first run is where the second is replayed
 * from. Steps wait on a condition while frames are run, never on a fixed outcome of a tap. A step
 * that fails complains and returns false, which ends the walk; audit findings are only counted and
 * decide the exit code at the end.
 */
#include "apps/melodybloom/Tour.h"

#include "apps/common/DesktopApp.h"
#include "apps/melodybloom/LayoutAudit.h"
#include "apps/melodybloom/ViewInput.h"

#include "app/LoadingScene.h"
#include "data/GameData.h"
#include "data/SongRecordModel.h"
#include "data/ThemeSelectScene.h"
#include "game/AutoPlayer.h"
#include "game/BlockNode.h"
#include "game/BlockRow.h"
#include "game/BlocksLayer.h"
#include "game/GameOverScene.h"
#include "game/GameReliveDialog.h"
#include "game/GameScene.h"
#include "game/StarsView.h"
#include "guilib/Classes/gui/LikeButton.h"
#include "guilib/Classes/gui/MySprite.h"
#include "guilib/Classes/gui/lumUITableView.h"
#include "home/FeedbackDialog.h"
#include "home/GuitGameDialog.h"
#include "home/HomeLayer.h"
#include "home/HomeScene.h"
#include "home/LevelDialog.h"
#include "home/PurchaseDialog.h"
#include "home/RateDialog.h"
#include "home/SettingLayer.h"
#include "home/SongLayer.h"
#include "home/SongListItem.h"
#include "home/TabRankControl.h"
#include "home/TopLevelLayer.h"
#include "home/TopicListItem.h"
#include "home/UnlockSongsDialog.h"
#include "host/common/MessageBoard.h"
#include "host/common/RewardedVideo.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/NotePlayer.h"
#include "language/LanguageSetScene.h"
#include "listen/SongListenScene.h"
#include "stagekit/nodes/Label.h"

#include "stagekit/director/Director.h"
#include "stagekit/director/ScreenCapture.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/ui/ScrollView.h"
#include "stagekit/ui/TableView.h"

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace stagekit;

namespace {

// The song the tour buys, listens to and plays: it has long and half tiles.
constexpr int kTourSong = 15;
// Frames the loading scene may take, each a short pause for its worker thread: about a minute,
// as long as the notes may take, so that tours side by side on a loaded machine still pass.
constexpr int kLoadingFrames = 30000;
// Frames for a screen or dialog to finish coming in before its picture is taken.
constexpr int kSettleFrames = 45;
// The diamonds the tour's player has: every offer can be paid.
constexpr int kTourDiamonds = 200;
// Rows of a run the bot plays before it misses: enough for a screen of long and half tiles.
constexpr int kRowsBeforeMiss = 3;
// Stars of a run that show as crowns.
constexpr int kCrownStars = 4;
// Long enough for the bot to play a song one and a half times.
constexpr int kRunFrames = 60 * 240;

// The first node under `root` (itself included) of type T for which `accept` holds.
template <typename T> T* findNode(Node* root, const std::function<bool(T*)>& accept = nullptr) {
    // Accepting null lets callers pass the running scene without checking it first.
    if (!root)
        return nullptr;
    // Parents are tested before their children and siblings in order, so with several matches the
    // first in depth-first order wins. Without `accept` the type alone decides.
    if (T* node = dynamic_cast<T*>(root); node && (!accept || accept(node)))
        return node;
    for (Node* child : root->getChildren())
        if (T* found = findNode<T>(child, accept))
            return found;
    return nullptr;
}

// Whether the board shows an unplayed tile for which `accept` holds.
bool boardShows(BlocksLayer* board, const std::function<bool(BlockNode*)>& accept) {
    for (BlockRow* row : board->getBlockRows())
        for (Node* child : row->getChildren()) {
            // Only direct children of a row are looked at; those that are not tiles fail the cast
            // and are passed over. Played tiles and tiles off the screen do not count, since the
            // picture must show an untouched one.
            auto* tile = dynamic_cast<BlockNode*>(child);
            if (tile && !tile->getIsPlayed() && accept(tile) && view_input::isShown(tile))
                return true;
        }
    return false;
}

// The experience that brings the player to one point short of the next level.
int nextLevelShortfall(GameData* data) {
    constexpr int kMost = 100000; // past the top level no points raise it
    int xp = 0;
    // Looks one point ahead, so it stops just before the level changes. If the player has 30
    // points and the next level starts at 100, it stops at xp 69, because 30 + 69 + 1 reaches 100;
    // adding 69 leaves the player at 99. At the top level the loop runs out at kMost and the
    // result is 0, so nothing is added.
    while (xp < kMost && GameData::levelForXP(data->getLevelXP() + xp + 1) == data->getLevelNum())
        ++xp;
    return xp < kMost ? xp : 0;
}

} // namespace

Tour::Tour(DesktopApp& app, std::string folder) : _app(app), _folder(std::move(folder)) {}

// Has to be called before run for the pictures to be audited. `where` is repeated in each finding,
// which tells the findings of differently set up tours apart.
void Tour::auditLayout(std::string where) {
    _audit = true;
    _where = std::move(where);
}

int Tour::run() {
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    // fail returns false in every case, so this is exit code 1. A folder that exists already is no
    // error to create_directories.
    if (ec)
        return fail("making the folder " + _folder) ? 0 : 1;
    GameData* data = GameData::getInstance();
    data->setDiamondNum(kTourDiamonds);
    // The && chain stops at the first visit that fails, because the later ones would start from a
    // screen that is not there.
    const bool walked = shotLoading() && visitHomeTab() && visitSongTab() && visitSettingTab() &&
                        buyListenAndPlay() && playRuns();
    if (walked)
        _app.say(std::to_string(_shots) + " screenshots written to " + _folder);
    // Findings do not stop the walk, so one tour reports those of all the screens it reached. They
    // still make the exit code 1, even when every picture was written.
    if (_findings > 0)
        _app.complain("layout " + _where + ": " + std::to_string(_findings) + " findings");
    return walked && _findings == 0 ? 0 : 1;
}

bool Tour::shotLoading() {
    if (!waitFor("the loading scene",
                 [this] { return dynamic_cast<LoadingScene*>(runningScene()) != nullptr; }))
        return false;
    if (!shot("loading"))
        return false;
    // The loading reads its pictures on a worker thread, which frames without a window can
    // outrun on a busy machine (tours run side by side): the wait gives it time.
    if (!waitFor(
            "the end of loading",
            [this] {
                // A moment without a running scene must not pass for the end of loading, hence the
                // test for null before the cast.
                if (runningScene() && !dynamic_cast<LoadingScene*>(runningScene()))
                    return true;
                // At 2 ms a try, kLoadingFrames tries add up to at least 30000 × 2 ms = 60 s.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return false;
            },
            kLoadingFrames))
        return false;
    // Frames without a window outrun the notes' preloading: the start tile waits for it.
    return _app.host()->getNotePlayer().waitUntilPreloaded(60.0) || fail("the notes preloaded");
}

bool Tour::visitHomeTab() {
    if (!waitFor("the home scene", [this] {
            // _home is set here for the rest of the walk: the later visits use it without looking
            // it up, so this one has to come first.
            _home = dynamic_cast<HomeScene*>(runningScene());
            return _home && _home->getHomeLayer();
        }))
        return false;
    frames(kSettleFrames);
    if (!shot("home"))
        return false;

    HomeLayer* homeTab = _home->getHomeLayer();
    if (homeTab->getTopicItems().empty())
        return fail("a topic on the home tab");
    TopicListItem* topic = homeTab->getTopicItems().front();
    // The topic counts as expanded while it may still be moving, so both are asked. It is left
    // unfolded on purpose: buyListenAndPlay looks for its song among the rows this opens.
    if (!tapAndWait(topic->getExpandButton(), "the first topic", "the topic unfolded",
                    [topic] { return topic->getIsExpanded() && !topic->getIsMoving(); }))
        return false;
    frames(kSettleFrames);
    if (!shot("home_topic"))
        return false;
    // Comes after the picture of the screen, since it scrolls the list and takes pictures of its
    // own.
    auditList(homeTab->getScrollView(), "home_topic");

    TopLevelLayer* top = _home->getTopLevelLayer();
    LevelDialog* level = nullptr;
    if (!tapAndWait(top->getLevelLabel(), "the level counter", "the level dialog", [&] {
            // The condition also stores the dialog it finds, so `level` is set once the wait has
            // succeeded and can be used for the close button below.
            level = findNode<LevelDialog>(runningScene());
            return level != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    // Whether the dialog has closed is asked of the scene tree and not of `level`, which may point
    // to a node that is gone by then. The other dialogs are waited out in the same way.
    if (!shot("level") || !tapAndWait(level->getCloser(), "the level dialog's close button",
                                      "the level dialog to close",
                                      [this] { return !findNode<LevelDialog>(runningScene()); }))
        return false;

    PurchaseDialog* diamonds = nullptr;
    if (!tapAndWait(top->getDiamondLabel(), "the diamond counter", "the diamond dialog", [&] {
            diamonds = findNode<PurchaseDialog>(runningScene());
            return diamonds != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    return shot("diamonds") &&
           tapAndWait(diamonds->getCloser(), "the diamond dialog's close button",
                      "the diamond dialog to close",
                      [this] { return !findNode<PurchaseDialog>(runningScene()); });
}

bool Tour::visitSongTab() {
    if (!openTab(HomeScene::kSongTab))
        return false;
    SongLayer* songs = _home->getSongLayer();
    // The empty list has to be shown before the like below, which puts a song into it.
    TabRankControl* rank = songs->getRankControl();
    // A new player has liked nothing yet: the liked songs' list says how to like one.
    if (!tapAndWait(rank->getLabel(SONG_RANK_FAVOURITE), "the switch to songs_liked_empty",
                    "songs_liked_empty",
                    [&] { return songs->getRankType() == SONG_RANK_FAVOURITE; }))
        return false;
    frames(kSettleFrames);
    // Opening the empty list brings up a message; the walk goes on only when the board has none
    // left, so that it is not in the pictures that follow.
    MessageBoard* messages = _app.host()->getMessageBoard();
    if (!shot("songs_liked_empty") ||
        !waitFor(
            "the alert to go", [messages] { return messages->getMessages().empty(); },
            kRunFrames) ||
        !tapAndWait(rank->getLabel(SONG_RANK_LEVEL), "the switch to all songs", "all songs",
                    [&] { return songs->getRankType() == SONG_RANK_LEVEL; }))
        return false;
    // The first row's song is liked, so that the liked songs are not an empty list.
    SongListItem* first = findNode<SongListItem>(
        songs, [](SongListItem* row) { return view_input::isShown(row->getLikeButton()); });
    // The search takes only a row whose like button is on the screen, because tap refuses a node
    // that is not shown.
    if (!first)
        return fail("a song row on the song tab");
    if (!tap(first->getLikeButton(), "the first song's like button"))
        return false;
    frames(kSettleFrames);
    if (!shot("songs_all"))
        return false;
    auditList(songs->getTable()->getTableView(), "songs_all");
    // The liked songs' picture relies on the like given above. Each name serves as the file name
    // of the picture and in the words of a failure.
    const struct {
        SONG_RANK_TYPE type;
        const char* name;
    } filters[] = {{SONG_RANK_HOT, "songs_hot"}, {SONG_RANK_FAVOURITE, "songs_liked"}};
    for (const auto& filter : filters) {
        if (!tapAndWait(rank->getLabel(filter.type), std::string("the switch to ") + filter.name,
                        filter.name, [&] { return songs->getRankType() == filter.type; }))
            return false;
        frames(kSettleFrames);
        if (!shot(filter.name))
            return false;
        auditList(songs->getTable()->getTableView(), filter.name);
    }
    // Back to all songs for the rest of the walk.
    return tapAndWait(rank->getLabel(SONG_RANK_LEVEL), "the switch to all songs", "all songs",
                      [&] { return songs->getRankType() == SONG_RANK_LEVEL; });
}

bool Tour::visitSettingTab() {
    if (!openTab(HomeScene::kSettingTab))
        return false;
    frames(kSettleFrames);
    if (!shot("settings"))
        return false;
    SettingLayer* settings = _home->getSettingLayer();

    RateDialog* rate = nullptr;
    if (!tapAndWait(settings->getRateRow(), "the rate row", "the rate dialog", [&] {
            rate = findNode<RateDialog>(runningScene());
            return rate != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    // The tour does not close the rate dialog itself: a tap on its first star leads on to the
    // feedback dialog, and that one is closed.
    FeedbackDialog* feedback = nullptr;
    if (!shot("rate") ||
        !tapAndWait(rate->getStar(0), "the rate dialog's first star", "the feedback dialog", [&] {
            feedback = findNode<FeedbackDialog>(runningScene());
            return feedback != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    if (!shot("feedback") ||
        !tapAndWait(feedback->getCloser(), "the feedback dialog's close button",
                    "the feedback dialog to close",
                    [this] { return !findNode<FeedbackDialog>(runningScene()); }))
        return false;

    // Back is pressed with the feedback dialog gone, so it reaches the home scene and asks whether
    // to quit. The answer has to be no, as every later wait fails once the program has ended.
    pressKey(KeyCode::KEY_BACK);
    GuitGameDialog* quit = nullptr;
    if (!waitFor("the quit dialog", [&] {
            quit = findNode<GuitGameDialog>(runningScene());
            return quit != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    if (!shot("quit") ||
        !tapAndWait(quit->getNoBtn(), "the quit dialog's no button", "the quit dialog to close",
                    [this] { return !findNode<GuitGameDialog>(runningScene()); }))
        return false;

    // Language is a scene of its own and not a dialog, so it is looked for as the running scene
    // itself. On the way back the running scene must be the same object as _home, because the rest
    // of the walk keeps using that pointer.
    LanguageSetScene* language = nullptr;
    if (!tapAndWait(settings->getLanguageRow(), "the language row", "the language scene", [&] {
            language = dynamic_cast<LanguageSetScene*>(runningScene());
            return language != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    if (!shot("language") ||
        !tapAndWait(language->getBackButton(), "the language scene's back button",
                    "the home scene again", [this] { return runningScene() == _home; }))
        return false;

    ThemeSelectScene* theme = nullptr;
    if (!tapAndWait(settings->getThemeRow(), "the theme row", "the theme scene", [&] {
            theme = dynamic_cast<ThemeSelectScene*>(runningScene());
            return theme != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    return shot("theme") &&
           tapAndWait(theme->getBackButton(), "the theme scene's back button",
                      "the home scene again", [this] { return runningScene() == _home; });
}

bool Tour::buyListenAndPlay() {
    if (!openTab(HomeScene::kHomeTab))
        return false;
    HomeLayer* homeTab = _home->getHomeLayer();
    // The row is looked up afresh each time it is needed, as the list may have made new rows
    // since. Rows without a record are passed over.
    auto tourSong = [&] {
        return findNode<SongListItem>(homeTab, [](SongListItem* row) {
            return row->getRecord() && row->getRecord()->getID() == kTourSong;
        });
    };
    SongListItem* row = tourSong();
    if (!row)
        return fail("the tour's song in the unfolded topic");
    // Up the list until its row is on screen.
    for (int tries = 0; tries < 10 && !view_input::isShown(row->getStartButton()); ++tries)
        drag(homeTab->getScrollView(), 300.0f);
    // `row` is replaced inside the condition, so after the wait it is the row as it stands after
    // the purchase, and its listen button is the one to tap.
    if (!tapAndWait(row->getStartButton(), "the tour's song's buy button", "the song bought", [&] {
            row = tourSong();
            return row && row->getRecord()->isAvailableForPlay();
        }))
        return false;
    frames(kSettleFrames);
    SongListenScene* listen = nullptr;
    if (!tapAndWait(row->getListenButton(), "the tour's song's listen button", "the listen scene",
                    [&] {
                        listen = dynamic_cast<SongListenScene*>(runningScene());
                        return listen != nullptr;
                    }))
        return false;
    // Long enough for the balls to fall onto the line.
    frames(kSettleFrames * 4);
    if (!shot("listen") ||
        !tapAndWait(listen->getBackButton(), "the listen scene's back button",
                    "the home scene again", [this] { return runningScene() == _home; }))
        return false;
    // The pointer from before the listen scene is not relied on once the home scene is back.
    row = tourSong();
    if (!row)
        return fail("the tour's song on the home tab again");
    // Returns without waiting for anything: playFullRun begins by waiting for the game scene that
    // this tap opens. The button that bought the song now plays it.
    return tap(row->getStartButton(), "the tour's song's play button");
}

// The tab counts as open as soon as its number is the current one. It may still be coming in then,
// so callers run kSettleFrames before they take a picture.
bool Tour::openTab(int tab) {
    return tapAndWait(_home->getTabButton(tab), "the tab button " + std::to_string(tab),
                      "the tab " + std::to_string(tab),
                      [this, tab] { return _home->getCurrentTab() == tab; });
}

// The order matters: playLevelUpRun replays from the result scene that playFullRun ends on.
bool Tour::playRuns() {
    return playFullRun() && playLevelUpRun();
}

bool Tour::playFullRun() {
    GameScene* game = nullptr;
    if (!waitFor("the game scene", [&] {
            game = dynamic_cast<GameScene*>(runningScene());
            return game && game->getBoard();
        }))
        return false;
    frames(kSettleFrames);
    if (!shot("game_start"))
        return false;

    BlocksLayer* board = game->getBoard();
    // The bot joins only after the picture of the start, so that picture shows a board nobody has
    // played on.
    AutoPlayer* bot = AutoPlayer::create(board);
    game->addChild(bot);
    // Both kinds of tile must be on the screen in the same frame, since one picture is to show
    // them together. That can come late in the song, hence the limit of a whole run.
    if (!waitFor(
            "long and half tiles on the board",
            [&] {
                return board->getIsStarted() &&
                       boardShows(board, [](BlockNode* t) { return t->getIsLongTile(); }) &&
                       boardShows(board, [](BlockNode* t) { return t->getIsHalfBlock(); });
            },
            kRunFrames) ||
        !shot("game_play"))
        return false;

    // Back from the keyboard pauses the run; the bot waits while the picture is taken.
    bot->pause();
    pressKey(KeyCode::KEY_BACK);
    if (!waitFor("the paused board", [&] { return board->getIsPaused(); }))
        return false;
    frames(kSettleFrames);
    if (!shot("game_paused"))
        return false;
    // Pairs with the pause above; without it nobody would play the board and the run could not go
    // on.
    bot->resume();
    if (!waitFor("the run to go on", [&] { return board->getIsStarted(); }))
        return false;

    // Sets the miss relative to where the run is now. With row 10 next, the miss is set at row 13,
    // so rows 10, 11 and 12 are still played. When there is no next row the board's row counter
    // stands in for it.
    auto missSoon = [&] {
        BlockRow* next = board->getNextRowToPlay();
        const int row = next ? next->getBlockRowIndex() : board->getRowCounter();
        bot->setMissAtRow(row + kRowsBeforeMiss, AutoPlayer::Miss::NO_TOUCH);
    };
    // Shared by both revives: `offered` overwrites it at every check, so after a wait it is the
    // dialog now open and not the one before.
    GameReliveDialog* dialog = nullptr;
    auto offered = [&] {
        dialog = findNode<GameReliveDialog>(game);
        return dialog != nullptr;
    };
    // All three are needed: the dialog gone, the board started and the game not over. Only then
    // does the next missSoon count its rows from a run that is being played.
    auto revived = [&] {
        return !findNode<GameReliveDialog>(game) && board->getIsStarted() &&
               !board->getIsGameOver();
    };

    // The first miss is revived by a video.
    missSoon();
    if (!waitFor("the revive dialog", offered))
        return false;
    frames(kSettleFrames);
    // The wait for the video to show comes before its picture; the wait for `revived` after it
    // lasts until the video is over and the board runs again.
    RewardedVideo* video = _app.host()->getRewardedVideo();
    if (!shot("revive") || !tap(dialog->getVideoBtn(), "the revive dialog's video button") ||
        !waitFor("the video", [&] { return video->isShowing(); }))
        return false;
    frames(kSettleFrames);
    if (!shot("revive_video") || !waitFor("the revive by video", revived))
        return false;

    // The second by diamonds.
    missSoon();
    // No picture is taken this time, as the same dialog was pictured at the first miss.
    if (!waitFor("the second revive dialog", offered))
        return false;
    frames(kSettleFrames);
    if (!tap(dialog->getDiamondBtn(), "the revive dialog's diamond button") ||
        !waitFor("the revive by diamonds", revived))
        return false;

    // The song played through: the endless mode's tip slides in under the score.
    if (!waitFor(
            "the endless mode", [&] { return board->getGameMode() == GAME_MODE_ENDLESS; },
            kRunFrames))
        return false;
    frames(kSettleFrames);
    if (!shot("endless_tip"))
        return false;

    // The stars view is tested for null at every check, so the wait also covers the time before
    // there is one.
    if (!waitFor(
            "crowns",
            [&] {
                return game->getStarsView() && game->getStarsView()->getStarCount() >= kCrownStars;
            },
            kRunFrames))
        return false;
    // A shorter pause of 45 / 3 = 15 frames, because the bot plays on while it lasts.
    frames(kSettleFrames / 3);
    if (!shot("game_crowns"))
        return false;

    // Without revives left the third miss ends the run.
    missSoon();
    if (!waitFor("the result scene",
                 [this] { return dynamic_cast<GameOverScene*>(runningScene()) != nullptr; }))
        return false;
    frames(kSettleFrames);
    return shot("result");
}

bool Tour::playLevelUpRun() {
    // The cast gives null when another scene is running, which fails here with its own message
    // instead of at the tap.
    GameOverScene* result = dynamic_cast<GameOverScene*>(runningScene());
    if (!result)
        return fail("a result scene to replay from");
    // One point short of the next level: the replay's first points raise it.
    GameData* data = GameData::getInstance();
    // Must come before the replay, so that the points earned in it are the ones that cross the
    // level.
    data->addLevelXPValue(nextLevelShortfall(data));
    if (!tap(result->getReplayButton(), "the result scene's replay button"))
        return false;

    GameScene* game = nullptr;
    if (!waitFor("the replay's game scene", [&] {
            game = dynamic_cast<GameScene*>(runningScene());
            // The result scene must not be taken for the new game. The pointers are compared as
            // Scene pointers, since they are of different types.
            return game && game != static_cast<Scene*>(result) && game->getBoard();
        }))
        return false;
    AutoPlayer* bot = AutoPlayer::create(game->getBoard());
    // A new run needs no look at the board as in missSoon, so the row is given outright. It is set
    // before the bot joins the scene, and so before its first frame.
    bot->setMissAtRow(kRowsBeforeMiss, AutoPlayer::Miss::NO_TOUCH);
    game->addChild(bot);
    GameReliveDialog* dialog = nullptr;
    if (!waitFor("the replay's revive dialog", [&] {
            dialog = findNode<GameReliveDialog>(game);
            return dialog != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    // Closing the dialog turns the revive down, which ends the run and brings up the level-up
    // dialog awaited next.
    if (!tap(dialog->getCloseButton(), "the revive dialog's close button"))
        return false;

    LevelDialog* levelUp = nullptr;
    if (!waitFor("the level-up dialog", [&] {
            levelUp = findNode<LevelDialog>(runningScene());
            return levelUp != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    if (!shot("level_up") || !tap(levelUp->getReceiveButton(), "the level-up receive button"))
        return false;
    // The unlock dialog follows from taking the level-up reward, so it cannot be waited for before
    // that tap.
    UnlockSongsDialog* unlock = nullptr;
    if (!waitFor("the unlock dialog", [&] {
            unlock = findNode<UnlockSongsDialog>(runningScene());
            return unlock != nullptr;
        }))
        return false;
    frames(kSettleFrames);
    if (!shot("unlock") || !tap(unlock->getReturnButton(), "the unlock dialog's return button"))
        return false;
    return waitFor("the unlock dialog to close",
                   [this] { return !findNode<UnlockSongsDialog>(runningScene()); });
}

// Checks first and steps after, so a condition that already holds costs no frame. `what` is worded
// to follow "did not get to" in the message of fail.
bool Tour::waitFor(const std::string& what, const std::function<bool()>& ready, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Tested ahead of `ready`, whose conditions look into the running scene, which is of no
        // use once the program has ended.
        if (Director::getInstance()->isEnded())
            return fail(what + " (the program ended)");
        if (ready())
            return true;
        _app.step();
    }
    return fail(what);
}

// Stops early and silently when the program ends; the next waitFor is what reports it.
void Tour::frames(int count) {
    for (int frame = 0; frame < count && !Director::getInstance()->isEnded(); ++frame)
        _app.step();
}

bool Tour::shot(const std::string& name) {
    const std::string file = (std::filesystem::path(_folder) / (name + ".png")).string();
    bool written = false;
    // The callback writes to a local variable, so it has to have run by the end of the one step
    // below. If it has not, or reports an error, `written` stays false and the shot fails.
    captureScreen([&written](bool ok, const std::string&) { written = ok; },
                  std::filesystem::absolute(file).string());
    _app.step();
    if (!written)
        return fail("writing " + file);
    ++_shots;
    // No frame runs between the picture and the audit, so the findings describe what the picture
    // shows. They are counted but do not make the shot fail.
    if (_audit)
        audit(name);
    return true;
}

void Tour::auditList(ScrollView* list, const std::string& screen) {
    // Without the audit a list gets no page pictures, and the plain tour is spared the scrolling.
    if (!_audit || !list)
        return;
    const Vec2 start = list->getContentOffset();
    // Pages overlap by a fifth of the view, so a row cut off at the edge of one page can be seen
    // whole on the next.
    const float step = list->getViewSize().height * 0.8f;
    const float top = list->minContainerOffset().y, bottom = list->maxContainerOffset().y;
    int page = 1;
    // The bound is one step past the bottom so that a last, partial page is included. With offsets
    // from -2000 to 0 and a step of 800, y takes -2000, -1200, -400 and 400; the last is cut to 0
    // by std::min, which makes four pages.
    for (float y = top; y < bottom + step; y += step, ++page) {
        list->setContentOffset(Vec2(start.x, std::min(y, bottom)));
        frames(2);
        shot(screen + "_page" + std::to_string(page));
    }
    // The list goes back to where it was, because the walk carries on from this screen.
    list->setContentOffset(start);
    frames(2);
}

void Tour::audit(const std::string& screen) {
    // The audited area starts at the origin and has the window's size in design units, the
    // coordinates that LayoutAudit::check expects.
    const Rect area(Vec2::kZero, Director::getInstance()->getWinSize());
    for (const std::string& finding : LayoutAudit().check(runningScene(), area)) {
        _app.complain("layout " + screen + " " + _where + ": " + finding);
        ++_findings;
    }
}

bool Tour::tap(Node* node, const std::string& what) {
    // Null fails like a hidden node does, so callers can pass on what a getter returned without a
    // check of their own.
    if (!node || !view_input::isShown(node))
        return fail(what + ", on screen");
    // The point is taken once, so press and release fall on the same spot even if the node moves
    // in between. The node is not used after that, since the tap may remove it.
    const Vec2 point = view_input::middleOf(node);
    view_input::touch(EventTouch::EventCode::BEGAN, 1, point);
    // Press and release each get a frame of their own, as they would from a finger.
    _app.step();
    view_input::touch(EventTouch::EventCode::ENDED, 1, point);
    _app.step();
    return true;
}

bool Tour::tapAndWait(Node* node, const std::string& what, const std::string& awaited,
                      const std::function<bool()>& opened) {
    // The wait has the default limit. A condition that holds before the tap is met at once, so
    // `opened` should be something that only the tap brings about.
    return tap(node, what) && waitFor(awaited, opened);
}

void Tour::drag(Node* node, float dy) {
    constexpr int kSteps = 10;
    const Vec2 start = view_input::middleOf(node);
    view_input::touch(EventTouch::EventCode::BEGAN, 2, start);
    _app.step();
    for (int step = 1; step <= kSteps; ++step) {
        // The finger moves a tenth of the way each frame: for a dy of 300 that is 30 units a
        // frame, 90 at step 3.
        view_input::touch(EventTouch::EventCode::MOVED, 2, start + Vec2(0.0f, dy * step / kSteps));
        _app.step();
    }
    view_input::touch(EventTouch::EventCode::ENDED, 2, start + Vec2(0.0f, dy));
    // Twice the usual pause, 45 × 2 = 90 frames, lets the list come to rest before its rows are
    // looked at or tapped.
    frames(kSettleFrames * 2);
}

// As with a tap, the key is held over one frame before it is let go.
void Tour::pressKey(KeyCode key) {
    view_input::keyDown(key);
    _app.step();
    view_input::keyUp(key);
    _app.step();
}

// The result is false in every case, so that callers can write `return fail(...)` or put it behind
// `||`.
bool Tour::fail(const std::string& what) {
    _app.complain("tour: did not get to " + what);
    // What the screen showed instead, to see why.
    if (!Director::getInstance()->isEnded()) {
        const std::string file = (std::filesystem::path(_folder) / "failed.png").string();
        // Calls captureScreen directly because shot itself calls fail when it cannot write, and
        // the two could then call each other without end. This picture is not added to _shots.
        captureScreen([](bool, const std::string&) {}, std::filesystem::absolute(file).string());
        _app.step();
    }
    return false;
}

Scene* Tour::runningScene() const {
    return Director::getInstance()->getRunningScene();
}
