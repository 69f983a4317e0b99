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
    static AutoPlayerStarter* create(int missRow) {
        return autoreleaseIfInitialised(new (std::nothrow) AutoPlayerStarter(missRow),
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
            player->setMissAtRow(_missRow, AutoPlayer::Miss::NO_TOUCH);
        scene->addChild(player);
        unscheduleUpdate();
        removeFromParent();
    }

private:
    explicit AutoPlayerStarter(int missRow) : _missRow(missRow) {}
    int _missRow;
};

} // namespace

Scene* createGameScene() {
    return GameScene::create();
}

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

void attachAutoPlayer(Scene* game, int missRow) {
    if (game)
        game->addChild(AutoPlayerStarter::create(missRow));
}
