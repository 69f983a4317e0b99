#include "apps/web/PageHooks.h"
#include "host/common/MessageBoard.h"

#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/SongRecordModel.h"
#include "game/AutoPlayer.h"
#include "game/BlockNode.h"
#include "game/BlockRow.h"
#include "game/GameOverScene.h"
#include "game/GameScene.h"
#include "guilib/Classes/gui/MySprite.h"
#include "guilib/Classes/gui/lumUITableView.h"
#include "home/HomeScene.h"
#include "home/SongLayer.h"
#include "language/MultiLanguageManager.h"

#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace stagekit;

namespace {

const MessageBoard* messageBoard = nullptr; // the host's, kept by the host

bool hasNamed(Node* node, const std::string& name) {
    if (node->getName() == name && node->isVisible())
        return true;
    for (Node* child : node->getChildren())
        if (hasNamed(child, name))
            return true;
    return false;
}

// A copy the page frees with Module._free.
char* mallocCopy(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, out);
    return out;
}

} // namespace

void setPageMessageBoard(const MessageBoard* board) {
    messageBoard = board;
}

// Whether the running scene shows a node of that name ("quit"), for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int melodybloom_shows(const char* name) {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene && name && hasNamed(scene, name) ? 1 : 0;
}

// The progress the player owns, as JSON for the page's tests: the diamonds, every song's best
// score above 0 and the liked songs. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* melodybloom_progress() {
    std::string json =
        "{\"diamonds\":" + std::to_string(GameData::getInstance()->getDiamondNum()) + ",\"best\":{";
    std::string liked;
    bool first = true;
    for (SongRecordModel* record : SongRecordManager::getInstance()->getRecords()) {
        if (record->getIsLiked())
            liked += (liked.empty() ? "" : ",") + std::to_string(record->getID());
        if (record->getBestScore() <= 0)
            continue;
        json += (first ? "\"" : ",\"") + std::to_string(record->getID()) +
                "\":" + std::to_string(record->getBestScore());
        first = false;
    }
    json += "},\"liked\":[" + liked + "],\"language\":\"" +
            MultiLanguageManager::getInstance()->getCurLanguageString() + "\"}";
    return mallocCopy(json);
}

// Where a finger would tap the next tile of the running game, in the canvas's CSS pixels, as
// "x y", followed by " start" when the tile shows the start label; "" when there is none to
// tap yet (no board, the notes still loading). For the page's tests, which tap it with real
// touches. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* melodybloom_nextTile() {
    std::string where;
    auto* run = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
    BlocksLayer* board = run ? run->getBoard() : nullptr;
    BlockRow* row = board ? AutoPlayer::nextRow(board) : nullptr;
    BlockNode* next = nullptr;
    for (int col = 0; row && col < BlockRow::kColumns && !next; ++col) {
        BlockNode* tile = row->getBlockAtCol(col);
        if (tile && !tile->getIsPlayed())
            next = tile;
    }
    if (next && (!next->getIsStartBlock() || AutoPlayer::canTapStart(board, next))) {
        const Vec2 device = Director::getInstance()->getOpenGLView()->convertToDevice(
            AutoPlayer::pressPoint(board, next));
        where = std::to_string(device.x) + " " + std::to_string(device.y) +
                (next->getIsStartBlock() ? " start" : "");
    }
    return mallocCopy(where);
}

// Where the result scene's "like" or "share" button is, in the canvas's points from its top
// left, as JSON {"x":..,"y":..}; "null" when it is not shown. For the page's tests to touch it
// as a player does. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* melodybloom_result_button(const char* name) {
    auto* scene = dynamic_cast<GameOverScene*>(Director::getInstance()->getRunningScene());
    const std::string which = name ? name : "";
    Node* button = nullptr;
    if (scene && which == "like")
        button = scene->getLikeButton();
    else if (scene && which == "share")
        button = scene->getShareButton();
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!button || !button->isVisible() || !view)
        return mallocCopy("null");
    const Size size = button->getContentSize();
    const Vec2 point =
        view->convertToDevice(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    return mallocCopy("{\"x\":" + std::to_string(point.x) + ",\"y\":" + std::to_string(point.y) +
                      "}");
}

namespace {

// Where a point of the scene is on the canvas, in its points from the top left, as JSON.
std::string canvasPointJson(const Vec2& world) {
    const Vec2 point = Director::getInstance()->getOpenGLView()->convertToDevice(world);
    return "{\"x\":" + std::to_string(point.x) + ",\"y\":" + std::to_string(point.y) + "}";
}

} // namespace

// The home scene for the page's tests, as JSON: the tab shown, where each tab button is, and
// the song list's middle and how far it is scrolled from its top, in design points; "null"
// on another scene. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* melodybloom_home() {
    auto* home = dynamic_cast<HomeScene*>(Director::getInstance()->getRunningScene());
    if (!home)
        return mallocCopy("null");
    std::string json = "{\"tab\":" + std::to_string(home->getCurrentTab()) + ",\"tabs\":[";
    for (int tab = 0; tab < HomeScene::kTabCount; ++tab) {
        const Node* button = home->getTabButton(tab);
        const Size size = button ? button->getContentSize() : Size();
        json += (tab ? "," : "") + (button ? canvasPointJson(button->convertToWorldSpace(
                                                 Vec2(size.width / 2, size.height / 2)))
                                           : std::string("null"));
    }
    json += "]";
    const SongLayer* songs = home->getSongLayer();
    const TableView* list =
        songs && songs->getTable() ? songs->getTable()->getTableView() : nullptr;
    if (list) {
        const Rect view = list->getViewRect();
        json += ",\"list\":" + canvasPointJson(Vec2(view.getMidX(), view.getMidY())) +
                ",\"scrolled\":" +
                std::to_string(list->getContentOffset().y - list->offsetShowingTop().y);
    }
    return mallocCopy(json + "}");
}

// Whether the host's message board shows `text` now, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int melodybloom_shows_message(const char* text) {
    if (!messageBoard || !text)
        return 0;
    for (const std::string& shown : messageBoard->getMessages())
        if (shown == text)
            return 1;
    return 0;
}
