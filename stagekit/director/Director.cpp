#include "stagekit/director/Director.h"
#include "stagekit/render/TextureCache.h"

#include "stagekit/actions/ActionManager.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/base/BlockPool.h"
#include "stagekit/director/GLView.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/render/Renderer.h"
#include "stagekit/scheduler/Scheduler.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace stagekit {

namespace {
Director* g_director = nullptr;
// What a starting scene's free lists hold: actions, their lists and the managers' records are
// all under 256 bytes; about 70 KiB in all.
constexpr std::size_t kStockedBlockSize = 256;
constexpr std::size_t kStockedBlocks = 32;
// And a few of every larger size, for the first nodes of a kind that come mid-run (a long tile's
// layers, its spots, their vertices): about 120 KiB more.
constexpr std::size_t kStockedLargeBlocks = 4;
} // namespace

Director* Director::getInstance() {
    if (!g_director)
        g_director = new Director();
    return g_director;
}

bool Director::hasInstance() {
    return g_director != nullptr;
}

void Director::destroyInstance() {
    // A texture still decoding would post its completion to the scheduler about to go.
    if (g_director)
        TextureCache::destroyInstance();
    delete g_director;
    g_director = nullptr;
}

Director::Director() {
    // Services first: scenes and nodes look them up when they are constructed.
    g_director = this;
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    ActionManager* actions = _actionManager;
    _scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               Scheduler::kPrioritySystem, false);
    // Asynchronous texture loads complete on the main thread through this scheduler.
    TextureCache::getInstance()->setScheduler(_scheduler);
    _afterDraw.reserve(8);
    _afterDrawRunning.reserve(8);
}

Director::~Director() {
    // Scenes go while the services they talk to still exist.
    purge();
    _removedScenes.clear();
    AutoreleasePool::getInstance()->clear();
    _afterDraw.clear();
    _afterDrawRunning.clear();
    _scheduler->unscheduleUpdate(_actionManager);
    _actionManager->removeAllActions();
    // Anything autoreleased while the scenes were torn down.
    AutoreleasePool::getInstance()->clear();
    _eventDispatcher->release();
    _actionManager->release();
    delete _scheduler;
    safeRelease(_view);
}

// Scenes ----------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene)
        return;
    if (_sceneStack.empty())
        pushScene(scene);
    else
        replaceScene(scene);
    _ended = false;
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene)
        return;
    if (_sceneStack.empty()) {
        pushScene(scene);
        return;
    }
    std::size_t top = _sceneStack.size() - 1;
    Scene* old = _sceneStack[top];
    if (old == scene)
        return;
    _removedScenes.pushBack(old);
    _sceneStack.replace(top, scene);
    _switchPending = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene)
        return;
    _sceneStack.pushBack(scene);
    _switchPending = true;
}

void Director::popScene() {
    if (_sceneStack.empty())
        return;
    _removedScenes.pushBack(_sceneStack.back());
    _sceneStack.popBack();
    if (_sceneStack.empty())
        end();
    else
        _switchPending = true;
}

void Director::popToRootScene() {
    if (_sceneStack.size() <= 1)
        return;
    while (_sceneStack.size() > 1) {
        _removedScenes.pushBack(_sceneStack.back());
        _sceneStack.popBack();
    }
    _switchPending = true;
}

void Director::switchScene() {
    _switchPending = false;
    Scene* next = _sceneStack.empty() ? nullptr : _sceneStack.back();
    Scene* old = _runningScene;
    if (next != old) {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            // Replaced or popped: stopped for good. Pushed under: only paused.
            if (!_sceneStack.contains(old))
                old->cleanup();
        }
        _runningScene = next;
        if (next) {
            next->retain();
            next->onEnter();
            next->onEnterTransitionDidFinish();
        }
    }
    // Scenes that left the stack without running now (popped from under the top, or pushed
    // and replaced within one frame) are cleaned up too. Releasing this list frees them.
    Vector<Scene*> removed;
    removed.swap(_removedScenes);
    if (!removed.empty())
        releaseUnusedTexturesAfterFrame();
    for (Scene* scene : removed)
        if (scene != old && scene != _runningScene && !_sceneStack.contains(scene))
            scene->cleanup();
    if (old != _runningScene) {
        safeRelease(old);
        // A scene that starts makes and drops its actions and records from its first frames
        // on: the free lists are stocked now, in the frame that builds it anyway.
        block_pool::stockUp(kStockedBlockSize, kStockedBlocks);
        block_pool::stockUp(block_pool::kLargestBlock, kStockedLargeBlocks);
    }
}

void Director::setNotificationNode(Node* node) {
    if (node == _notificationNode)
        return;
    if (_notificationNode) {
        _notificationNode->onExitTransitionDidStart();
        _notificationNode->onExit();
        _notificationNode->cleanup();
    }
    assignRetained(_notificationNode, node);
    if (_notificationNode) {
        _notificationNode->onEnter();
        _notificationNode->onEnterTransitionDidFinish();
    }
}

void Director::purge() {
    setNotificationNode(nullptr);
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
    }
    Vector<Scene*> stack;
    stack.swap(_sceneStack);
    for (Scene* scene : stack)
        scene->cleanup();
    if (_runningScene && !stack.contains(_runningScene))
        _runningScene->cleanup();
    for (Scene* scene : _removedScenes)
        scene->cleanup();
    _removedScenes.clear();
    safeRelease(_runningScene);
    _switchPending = false;
}

// Frame step ------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    if (!_view || !_view->isInBackground()) {
        step(dt);
        return;
    }
    // Nothing is drawn into a view nobody sees, whatever the application does with the
    // renderer meanwhile; the step still runs its main-thread queue and a pending end.
    Renderer* renderer = _renderer;
    _renderer = nullptr;
    step(dt);
    if (!_renderer)
        _renderer = renderer;
}

void Director::step(float dt) {
    if (_purgeRequested) {
        _purgeRequested = false;
        purge();
        _ended = true;
        _animating = false;
        if (_view)
            _view->end();
        AutoreleasePool::getInstance()->clear();
        return;
    }
    if (!_animating) {
        _scheduler->runFunctionsInMainThread();
        AutoreleasePool::getInstance()->clear();
        return;
    }

    _deltaTime = dt;
    if (_switchPending)
        switchScene();

    _scheduler->update(dt);

    if (_renderer) {
        _renderer->beginFrame(getWinSize(), _clearColor);
        if (_runningScene)
            _runningScene->visit(_renderer, AffineTransform::kIdentity);
        if (_notificationNode)
            _notificationNode->visit(_renderer, AffineTransform::kIdentity);
        _renderer->endFrame();
    }

    runAfterDrawFunctions();
    AutoreleasePool::getInstance()->clear();
    if (_releaseUnusedTextures) {
        _releaseUnusedTextures = false;
        TextureCache::getInstance()->removeUnusedTextures();
#ifdef __GLIBC__
        // The screen that went freed many small blocks: whole free pages go back to the system.
        malloc_trim(0);
#endif
    }
    ++_totalFrames;
}

void Director::runAfterDraw(std::function<void()> function) {
    if (function)
        _afterDraw.push_back(std::move(function));
}

void Director::runAfterDrawFunctions() {
    if (_afterDraw.empty())
        return;
    _afterDrawRunning.swap(_afterDraw);
    // Registered while these run: they wait for the next frame.
    for (std::size_t i = 0; i < _afterDrawRunning.size(); ++i) {
        std::function<void()> function = std::move(_afterDrawRunning[i]);
        function();
    }
    _afterDrawRunning.clear();
}

void Director::end() {
    _purgeRequested = true;
}

// View ------------------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    assignRetained(_view, view);
}

Size Director::getWinSize() const {
    return _view ? _view->getDesignResolutionSize() : Size::kZero;
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : Size::kZero;
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2::kZero;
}

} // namespace stagekit
