#pragma once

#include "stagekit/base/Color.h"
#include "stagekit/base/Geometry.h"
#include "stagekit/base/Vector.h"
#include "stagekit/nodes/Scene.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace stagekit {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scheduler;

// Owns the scene stack and the frame step. One frame step (`mainLoop`):
//   1. a pending scene switch takes effect (the old scene exits, the new one enters);
//   2. the main-thread queue, then per-frame updates (actions first), then timers;
//   3. the running scene is visited into the renderer, which assigns every node's draw order;
//   4. the functions given to `runAfterDraw`;
//   5. the autorelease pool is drained;
//   6. when asked (a scene left the stack, a dialog closed), the pictures nothing holds any
//      more leave the texture cache, so that what no screen shows does not stay in memory.
// Input events are delivered by the view before the step. While the view is in the
// background, the step draws nothing.
class Director {
public:
    static Director* getInstance();
    // Ends the running scenes and frees the director and its services (tests and tools).
    static void destroyInstance();
    // Whether an instance exists, without creating one.
    static bool hasInstance();

    // Scene switches take effect at the start of the next frame step.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Popping the last scene ends the director.
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return _runningScene; }
    // A node drawn after the running scene, above every scene, so that touches reach its
    // listeners first (the host's messages and overlays). Retained and kept on stage until it
    // is replaced or the director ends; null removes it.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }
    // Scenes on the stack once the pending switches are done.
    std::size_t getSceneCount() const { return _sceneStack.size(); }

    // One frame step with the given delta time.
    void mainLoop(float dt);
    void setAnimationInterval(float interval) { _animationInterval = interval; }
    float getAnimationInterval() const { return _animationInterval; }
    // Runs once, after the next frame is drawn.
    void runAfterDraw(std::function<void()> function);
    // At the end of this frame step, once the pool is drained, the texture cache drops the
    // textures nothing else holds. Scene switches ask for it themselves.
    void releaseUnusedTexturesAfterFrame() { _releaseUnusedTextures = true; }

    // At the next frame step: the scenes exit and are released, the view is ended.
    void end();
    bool isEnded() const { return _ended; }
    // While stopped, a frame step only runs the main-thread queue and drains the pool.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }

    // The design resolution, and the part of it on screen.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // Not owned: whoever installs the renderer keeps it alive, or sets null before freeing it.
    Renderer* getRenderer() const { return _renderer; }
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    // Retained.
    GLView* getOpenGLView() const { return _view; }
    void setOpenGLView(GLView* view);

    float getDeltaTime() const { return _deltaTime; }
    // Frame steps that ran the scene (not counting stopped ones).
    uint64_t getTotalFrames() const { return _totalFrames; }
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The frame step as the class comment lists it.
    void step(float dt);
    void switchScene();
    void purge();
    void runAfterDrawFunctions();

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    GLView* _view = nullptr;

    Vector<Scene*> _sceneStack;        // what the stack will be after the pending switch
    Vector<Scene*> _removedScenes;     // left the stack since the last switch; cleaned up then
    Scene* _runningScene = nullptr;    // retained
    Node* _notificationNode = nullptr; // retained, on stage
    bool _releaseUnusedTextures = false;
    bool _switchPending = false;

    bool _animating = true;
    bool _purgeRequested = false;
    bool _ended = false;
    bool _displayStats = false;
    float _animationInterval = 1.0f / 60.0f;
    float _deltaTime = 0.0f;
    uint64_t _totalFrames = 0;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<std::function<void()>> _afterDraw;
    std::vector<std::function<void()>> _afterDrawRunning;
};

} // namespace stagekit
