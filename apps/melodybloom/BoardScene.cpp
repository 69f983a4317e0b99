/*
 * Puts a board and its bot on a plain ground. Texts, sprite frames, notes and the first song are
 * requested from shared singletons before the board is made, and the bot comes last because it is
 * created from the finished board.
 */
#include "apps/melodybloom/BoardScene.h"

#include "data/ThemeManager.h"
#include "game/AutoPlayer.h"
#include "game/BlocksLayer.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"

#include "stagekit/director/Director.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/SpriteFrameCache.h"

using namespace stagekit;

bool BoardScene::init() {
    if (!Scene::init())
        return false;
    // What the loading scene does before a game: the texts, the tile frames and the notes.
    MultiLanguageManager::getInstance()->init("data/language_support.json");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(
        {"img/block.plist",
         ThemeManager::getSheetFile(ThemeManager::getInstance()->getCurrentThemeType())});
    SongManager* songs = SongManager::getInstance();
    if (!songs->getIsNotesPreloaded())
        songs->startPreloadingNotes();
    // With no first song nothing is loaded here, yet the board is still created.
    if (SongModel* first = songs->getSongByIndex(0))
        songs->loadSong(first->getID());

    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    LayerColor* ground = LayerColor::create(Color4B(24, 24, 36, 255));
    addChild(ground);

    _board = BlocksLayer::create(static_cast<int>(visible.width), static_cast<int>(visible.height),
                                 4, 4);
    if (!_board)
        return false;
    // The visible area need not start at (0, 0), so a board of its size must move to its origin to
    // cover it.
    _board->setPosition(origin);
    addChild(_board);
    _player = AutoPlayer::create(_board);
    addChild(_player);
    return true;
}
