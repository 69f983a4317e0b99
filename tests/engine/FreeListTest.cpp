#include "tests/support/Stage.h"

#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/actions/ActionManager.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/base/BlockPool.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace stagekit;

namespace {

// What can be seen of a node from outside: everything `create` sets and a run changes.
std::string describeNode(Node* node) {
    std::ostringstream out;
    out << "position " << node->getPositionX() << "," << node->getPositionY() << " anchor "
        << node->getAnchorPoint().x << "," << node->getAnchorPoint().y << " size "
        << node->getContentSize().width << "x" << node->getContentSize().height << " scale "
        << node->getScaleX() << "," << node->getScaleY() << " rotation " << node->getRotation()
        << " visible " << node->isVisible() << " opacity " << int(node->getOpacity()) << " colour "
        << int(node->getColor().r) << "," << int(node->getColor().g) << ","
        << int(node->getColor().b) << " tag " << node->getTag() << " name '" << node->getName()
        << "' z " << node->getLocalZOrder() << " children " << node->getChildrenCount()
        << " parent " << (node->getParent() != nullptr) << " running " << node->isRunning()
        << " actions " << node->getNumberOfRunningActions() << " timer "
        << node->isScheduled("tick") << " listeners "
        << Director::getInstance()->getEventDispatcher()->hasListenersForTarget(node);
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        out << " texture " << (sprite->getTexture() != nullptr) << " flipped "
            << sprite->isFlippedX() << sprite->isFlippedY();
    if (auto* label = dynamic_cast<Label*>(node))
        out << " text '" << label->getString() << "'";
    return out.str();
}

std::string describeAction(Action* action) {
    std::ostringstream out;
    out << "tag " << action->getTag() << " target " << (action->getTarget() != nullptr) << " done "
        << action->isDone();
    if (auto* timed = dynamic_cast<FiniteTimeAction*>(action))
        out << " duration " << timed->getDuration();
    if (auto* sequence = dynamic_cast<Sequence*>(action))
        out << " steps " << sequence->getActions().size();
    return out.str();
}

std::string describeListener(EventListenerTouchOneByOne* listener) {
    std::ostringstream out;
    out << "enabled " << listener->isEnabled() << " swallows " << listener->isSwallowTouches()
        << " began " << bool(listener->onTouchBegan) << " moved " << bool(listener->onTouchMoved)
        << " ended " << bool(listener->onTouchEnded) << " registered " << listener->isRegistered();
    return out.str();
}

// Everything a run does to a node: moved, tinted, named, parented, running an action and a
// timer, with a child and a touch listener, on stage for a few frames and tapped.
void playWith(Stage& stage, Node* node, int* heard) {
    Scene* scene = Director::getInstance()->getRunningScene();
    scene->addChild(node, 3, "played");
    node->setPosition(100.0f, 200.0f);
    node->setAnchorPoint(Vec2(0.2f, 0.7f));
    node->setContentSize(Size(80.0f, 90.0f));
    node->setScale(1.5f, 0.5f);
    node->setRotation(30.0f);
    node->setOpacity(40);
    node->setColor(Color3B(10, 20, 30));
    node->setTag(77);
    node->addChild(Node::create());
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    node->runAction(Sequence::create(DelayTime::create(0.2f), FadeOut::create(5.0f), nullptr));
    node->schedule([](float) {}, "tick");
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [heard](Touch*, Event*) {
        ++*heard;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          node);
    stage.frames(5);
    stage.tap(Vec2(100.0f, 200.0f));
    stage.frames(2);
    node->removeFromParent();
}

struct Recycled {
    const char* name;
    // Makes one, autoreleased, as the game does.
    std::function<Ref*()> make;
    // What a run does to it before dropping it.
    std::function<void(Stage&, Ref*, int*)> use;
    std::function<std::string(Ref*)> describe;
};

class FreeListTest : public ::testing::Test {
protected:
    void SetUp() override { stage.run(Scene::create()); }
    Stage stage;
};

// A node, sprite, label, action or listener made after one of its class was played with and
// dropped takes that one's memory, and is in every way a new one: nothing of the old object's
// state, actions, timers or listeners carries over.
TEST_F(FreeListTest, ARecycledObjectIsIndistinguishableFromANewOne) {
    Texture2D* texture = new Texture2D();
    std::vector<unsigned char> pixels(8 * 8 * 4, 200);
    ASSERT_TRUE(texture->initWithData(pixels.data(), 8, 8));
    auto node = [](Ref* r) { return describeNode(static_cast<Node*>(r)); };
    auto action = [](Ref* r) { return describeAction(static_cast<Action*>(r)); };
    auto playNode = [](Stage& stage, Ref* r, int* heard) {
        playWith(stage, static_cast<Node*>(r), heard);
    };
    // Runs the action on a node of its own until it is done or the node goes.
    auto playAction = [](Stage& stage, Ref* r, int*) {
        Node* target = Node::create();
        Director::getInstance()->getRunningScene()->addChild(target);
        auto* played = static_cast<Action*>(r);
        played->setTag(12);
        target->runAction(played);
        stage.frames(20);
        target->removeFromParent();
    };
    const std::vector<Recycled> cases = {
        {"Node", [] { return Node::create(); }, playNode, node},
        {"Sprite", [texture] { return Sprite::createWithTexture(texture); }, playNode, node},
        {"LayerColor", [] { return LayerColor::create(Color4B(1, 2, 3, 4), 50.0f, 60.0f); },
         playNode, node},
        {"Label",
         [] {
             Label* label = Label::create();
             label->setString("12");
             return label;
         },
         [playNode](Stage& stage, Ref* r, int* heard) {
             static_cast<Label*>(r)->setString("a longer text than the first one");
             playNode(stage, r, heard);
         },
         node},
        {"ScaleTo", [] { return ScaleTo::create(0.1f, 1.1f); }, playAction, action},
        {"FadeOut", [] { return FadeOut::create(0.3f); }, playAction, action},
        {"DelayTime", [] { return DelayTime::create(0.2f); }, playAction, action},
        {"Sequence",
         [] { return Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f)); },
         playAction, action},
        {"Spawn", [] { return Spawn::create(FadeOut::create(0.1f), ScaleTo::create(0.2f, 2.0f)); },
         playAction, action},
        {"CallFunc", [] { return CallFunc::create([] {}); }, playAction, action},
        {"EventListenerTouchOneByOne", [] { return EventListenerTouchOneByOne::create(); },
         [](Stage& stage, Ref* r, int* heard) {
             auto* listener = static_cast<EventListenerTouchOneByOne*>(r);
             listener->setSwallowTouches(true);
             listener->onTouchBegan = [heard](Touch*, Event*) {
                 ++*heard;
                 return true;
             };
             listener->onTouchEnded = [](Touch*, Event*) {};
             EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
             dispatcher->addEventListenerWithFixedPriority(listener, 1);
             stage.touchDown(0, Vec2(10.0f, 10.0f));
             stage.frame();
             dispatcher->removeEventListener(listener);
             stage.touchUp(0, Vec2(10.0f, 10.0f));
             stage.frame();
         },
         [](Ref* r) { return describeListener(static_cast<EventListenerTouchOneByOne*>(r)); }},
    };
    for (const Recycled& c : cases) {
        SCOPED_TRACE(c.name);
        Ref* fresh = c.make();
        ASSERT_NE(fresh, nullptr);
        fresh->retain(); // to look at it once the run has dropped it
        const std::string asNew = c.describe(fresh);
        const void* block = fresh;
        int heard = 0;
        c.use(stage, fresh, &heard);
        EXPECT_NE(c.describe(fresh), asNew) << "the run changed nothing that can be seen";
        stage.frame(); // the autorelease pool lets go of what the run made
        fresh->release();
        AutoreleasePool::getInstance()->clear();
        ASSERT_EQ(static_cast<const void*>(fresh), block);

        // The next of its kind takes the dropped one's block: the lists give the last first.
        Ref* again = c.make();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(static_cast<const void*>(again), block) << "not taken from the free list";
        EXPECT_EQ(c.describe(again), asNew);
        EXPECT_EQ(again->getReferenceCount(), 1u);

        // Put on stage, it hears only its own listeners: a tap where the old one stood reaches
        // none of the old one's handlers.
        const int heardBefore = heard;
        if (auto* recycled = dynamic_cast<Node*>(again)) {
            Director::getInstance()->getRunningScene()->addChild(recycled);
            recycled->setPosition(100.0f, 200.0f);
            stage.tap(Vec2(100.0f, 200.0f));
            stage.frames(3);
            EXPECT_EQ(recycled->getNumberOfRunningActions(), 0u);
            EXPECT_FALSE(recycled->isScheduled("tick"));
            recycled->removeFromParent();
        }
        EXPECT_EQ(heard, heardBefore);
        stage.frame();
    }
    texture->release();
}

// The lists themselves: blocks come back by size, a full list and a large block go to the heap,
// stocking up tops the small lists up, and draining hands everything back.
TEST(BlockPoolTest, KeepsABoundedNumberOfBlocksOfEachSize) {
    block_pool::drain();
    ASSERT_EQ(block_pool::kept(), 0u);

    void* small = block_pool::take(40);
    block_pool::give(small, 40);
    EXPECT_EQ(block_pool::kept(), 1u);
    EXPECT_EQ(block_pool::take(33), small) << "33 and 40 bytes share the 48-byte list";
    EXPECT_EQ(block_pool::kept(), 0u);
    block_pool::give(small, 33);

    void* large = block_pool::take(block_pool::kLargestBlock + 1);
    block_pool::give(large, block_pool::kLargestBlock + 1);
    EXPECT_EQ(block_pool::kept(), 1u) << "a large block goes back to the heap";

    std::vector<void*> many;
    for (std::size_t i = 0; i < block_pool::kKeptPerSize + 10; ++i)
        many.push_back(block_pool::take(100));
    for (void* block : many)
        block_pool::give(block, 100);
    EXPECT_EQ(block_pool::kept(), 1u + block_pool::kKeptPerSize);

    // Of large blocks, fewer: no list holds more than its share of bytes.
    const std::size_t before = block_pool::kept();
    many.clear();
    for (int i = 0; i < 50; ++i)
        many.push_back(block_pool::take(1000));
    for (void* block : many)
        block_pool::give(block, 1000);
    const std::size_t keptLarge = block_pool::kept() - before;
    EXPECT_GT(keptLarge, 0u);
    EXPECT_LE(keptLarge * 1000, block_pool::kKeptBytesPerSize);

    block_pool::drain();
    block_pool::stockUp(64, 5);
    EXPECT_EQ(block_pool::kept(), 4u * 5u) << "the 16, 32, 48 and 64-byte lists";
    block_pool::stockUp(64, 5);
    EXPECT_EQ(block_pool::kept(), 4u * 5u) << "stocked lists stay as they are";
    block_pool::drain();
    EXPECT_EQ(block_pool::kept(), 0u);
}

// Threads that take and give at once (textures and notes load on workers) lose no block and
// never hand one block to two owners.
TEST(BlockPoolTest, ThreadsShareTheListsSafely) {
    block_pool::drain();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<bool> shared{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&shared, t] {
            std::vector<unsigned char*> mine;
            for (int round = 0; round < kRounds; ++round) {
                auto* block = static_cast<unsigned char*>(block_pool::take(24));
                block[0] = static_cast<unsigned char>(t);
                mine.push_back(block);
                if (mine.size() == 8) {
                    for (unsigned char* held : mine)
                        shared = shared || held[0] != static_cast<unsigned char>(t);
                    for (unsigned char* held : mine)
                        block_pool::give(held, 24);
                    mine.clear();
                }
            }
            for (unsigned char* held : mine)
                block_pool::give(held, 24);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(shared);
    EXPECT_LE(block_pool::kept(), std::size_t{kThreads * 8});
    block_pool::drain();
}

} // namespace
