#include "apps/melodybloom/GameLaunch.h"

#include "game/AutoPlayer.h"
#include "game/BlocksLayer.h"
#include "song/SongKeyboardManager.h"

#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerKeyboard.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scene.h"

#include <new>

using namespace stagekit;

namespace {

// The board on a plain ground, until the game scene is there: a failed run ends it.
class BoardOnlyScene : public Scene {
public:
    STAGEKIT_CREATE_FUNC(BoardOnlyScene)

    bool init() override {
        if (!Scene::init())
            return false;
        Director* director = Director::getInstance();
        const Size visible = director->getVisibleSize();
        addChild(LayerColor::create(Color4B(24, 24, 36, 255)));
        BlocksLayer* board = BlocksLayer::create(static_cast<int>(visible.width),
                                                 static_cast<int>(visible.height), 4, 4);
        if (!board)
            return false;
        board->setPosition(director->getVisibleOrigin());
        board->setGameOverCallback([](BlocksLayer*) { Director::getInstance()->popScene(); });
        addChild(board);

        SongKeyboardManager* keyboard = SongKeyboardManager::getInstance();
        if (!keyboard->isKeyboardModeSupport())
            return true;
        Node* guide = keyboard->getKeyboardGuideInfo();
        guide->setPosition(0, guide->getContentSize().height);
        addChild(guide, 1);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [board](KeyCode key, Event*) {
            const int col =
                SongKeyboardManager::getInstance()->getBlockColIndex(static_cast<int>(key));
            if (col >= 0)
                board->pressKeyOnCol(col);
        };
        keys->onKeyReleased = [board](KeyCode key, Event*) {
            const int col =
                SongKeyboardManager::getInstance()->getBlockColIndex(static_cast<int>(key));
            if (col >= 0)
                board->releaseKeyOnCol(col);
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                              this);
        return true;
    }
};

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
    return BoardOnlyScene::create();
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
