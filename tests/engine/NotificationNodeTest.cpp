/*
 * Checks the director's notification node, which stands outside the scene, draws over it and is
 * offered touches before it. Full-window layers in different colours show what ended up on top,
 * and a log filled by their listeners shows who got a touch and in which order. The listeners are
 * registered through the director's shared instance, so the tests create their stage before any
 * layer.
 */
#include "tests/support/Stage.h"

#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

// A full-window layer whose touch listener logs its name and claims (and swallows) the touch.
LayerColor* touchLayer(const Color4B& color, const std::string& name, std::vector<std::string>* log,
                       bool swallow) {
    LayerColor* layer = LayerColor::create(color, 720, 1280);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // Keeps its own copy of the name but only a pointer to the log, which must still exist when a
    // touch arrives. Returning true claims the touch; whether listeners behind also get it depends
    // on the swallow flag.
    listener->onTouchBegan = [log, name](Touch*, Event*) {
        log->push_back(name);
        return true;
    };
    // Ties the listener to the layer, so its turn follows the layer's place in the drawing order,
    // and a hidden layer gets no touches.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          layer);
    return layer;
}

// The colour of the last solid command drawn in the frame.
Color4B lastDrawnColour(const RecordedFrame& frame) {
    // Later commands paint over earlier ones, so the last is the topmost. The frame must have
    // drawn something, and one vertex is enough because a solid layer has the same colour at its
    // corners.
    const DrawCommand& last = frame.commands.back();
    return frame.vertices(last)[0].color;
}

} // namespace

TEST(NotificationNodeTest, DrawsAboveEveryScene) {
    Stage stage;
    std::vector<std::string> log;
    Scene* first = Scene::create();
    // The high z would put this layer on top if the overlay were sorted among the scene's
    // children.
    first->addChild(touchLayer(Color4B(0, 0, 255, 255), "scene", &log, false), 100);
    stage.run(first);
    stage.director()->setNotificationNode(
        touchLayer(Color4B(255, 0, 0, 255), "overlay", &log, false));
    stage.frame();
    EXPECT_EQ(lastDrawnColour(stage.renderer().lastFrame()), Color4B(255, 0, 0, 255));

    // Still there, still on top, after the scene is replaced.
    Scene* second = Scene::create();
    second->addChild(touchLayer(Color4B(0, 255, 0, 255), "second", &log, false), 100);
    // The overlay belongs to the director and not to the scene, so it is not set again here.
    stage.director()->replaceScene(second);
    stage.frame();
    EXPECT_EQ(lastDrawnColour(stage.renderer().lastFrame()), Color4B(255, 0, 0, 255));
}

TEST(NotificationNodeTest, TouchesReachItFirstAndItCanSwallowThem) {
    Stage stage;
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    scene->addChild(touchLayer(Color4B(0, 0, 255, 255), "scene", &log, false), 100);
    stage.run(scene);
    LayerColor* overlay = touchLayer(Color4B(255, 0, 0, 255), "overlay", &log, false);
    stage.director()->setNotificationNode(overlay);
    stage.frame();

    // Neither layer swallows, so both log the same tap, the overlay first.
    stage.tap(Vec2(360, 640));
    EXPECT_EQ(log, (std::vector<std::string>{"overlay", "scene"}));

    log.clear();
    overlay->setVisible(false); // a hidden overlay lets everything through
    stage.frame();
    stage.tap(Vec2(360, 640));
    EXPECT_EQ(log, (std::vector<std::string>{"scene"}));

    log.clear();
    LayerColor* swallowing = touchLayer(Color4B(255, 0, 0, 255), "modal", &log, true);
    // Takes the place of the hidden overlay. The new one swallows, so the scene's listener never
    // sees the tap.
    stage.director()->setNotificationNode(swallowing);
    stage.frame();
    stage.tap(Vec2(360, 640));
    EXPECT_EQ(log, (std::vector<std::string>{"modal"}));
}

TEST(NotificationNodeTest, ReplacingItTakesTheOldOneOffStage) {
    Stage stage;
    stage.run(Scene::create());
    Node* first = Node::create();
    stage.director()->setNotificationNode(first);
    EXPECT_TRUE(first->isRunning());
    // Read after the director took its reference and compared with no frame in between, so the
    // pool's hold cannot change the count. The one reference missing later is the director's.
    const unsigned held = first->getReferenceCount();

    Node* second = Node::create();
    stage.director()->setNotificationNode(second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(first->getReferenceCount(), held - 1); // the director let go of it

    // Null is allowed: it takes the current node off stage and leaves none set.
    stage.director()->setNotificationNode(nullptr);
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(stage.director()->getNotificationNode(), nullptr);
}
