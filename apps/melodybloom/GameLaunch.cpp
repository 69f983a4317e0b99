/*
 * Creates the game scene, searches a node tree for its board and arranges for a bot to play it.
 * attachAutoPlayer adds a small starter node to the scene; on each update the starter calls
 * findBoard, and once that returns a board it adds an AutoPlayer to the scene and removes itself.
 */
#include "apps/melodybloom/GameLaunch.h"

#include "game/AutoPlayer.h"
#include "game/BlocksLayer.h"
#include "game/GameScene.h"

#include "stagekit/nodes/Scene.h"

#include <new>

using namespace stagekit;

namespace {

// Waits for the board of its scene (built when the scene goes on stage), then puts the bot
// beside it and leaves.
class AutoPlayerStarter : public Node {
public:
    static AutoPlayerStarter* create(int missRow, AutoPlayer::Miss miss) {
        return autoreleaseIfInitialised(new (std::nothrow) AutoPlayerStarter(missRow, miss),
                                        [](AutoPlayerStarter* node) { return node->init(); });
    }

    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }

    void update(float) override {
        Node* scene = getParent();
        BlocksLayer* board = scene ? findBoard(scene) : nullptr;
        if (!board)
            return;
        AutoPlayer* player = AutoPlayer::create(board);
        if (_missRow >= 0)
            player->setMissAtRow(_missRow, _miss);
        scene->addChild(player);
        // Stops further updates, so one starter adds one bot. Removal comes last because it may
        // release this node.
        unscheduleUpdate();
        removeFromParent();
    }

private:
    AutoPlayerStarter(int missRow, AutoPlayer::Miss miss) : _missRow(missRow), _miss(miss) {}
    int _missRow;
    AutoPlayer::Miss _miss;
};

} // namespace

Scene* createGameScene() {
    return GameScene::create();
}

// Searches depth first and tests the node itself before its children, so the first board met is
// returned.
BlocksLayer* findBoard(Node* node) {
    if (!node)
        return nullptr;
    if (auto* board = dynamic_cast<BlocksLayer*>(node))
        return board;
    for (Node* child : node->getChildren())
        if (BlocksLayer* board = findBoard(child))
            return board;
    return nullptr;
}

void attachAutoPlayer(Scene* game, int missRow, bool wrongCell) {
    if (game)
        game->addChild(AutoPlayerStarter::create(missRow, wrongCell ? AutoPlayer::Miss::WRONG_CELL
                                                                    : AutoPlayer::Miss::NO_TOUCH));
}
