#pragma once

#include "tests/support/game/ProgressTest.h"

#include "tests/support/PictureFixture.h"

#include "stagekit/base/Integer.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Scene.h"

#include <functional>
#include <string>

// Base of the widget tests: a running scene to put widgets on, and pictures and cached sprite
// frames of a chosen size in one colour.
class ToolkitTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        scene = stagekit::Scene::create();
        stage.run(scene);
    }
    void TearDown() override {
        stagekit::NotificationCenter::getInstance()->removeAllObservers(this);
        ProgressTest::TearDown();
    }

    // A picture file of one colour in the package.
    void writePicture(const std::string& name, int width, int height,
                      stagekit::Color4B colour = stagekit::Color4B::kWhite) {
        picture::writeFlat(stage, name, width, height, colour);
    }
    // A picture file that is also cached as the sprite frame `name`.
    void addFrame(const std::string& name, int width, int height,
                  stagekit::Color4B colour = stagekit::Color4B::kWhite) {
        picture::addFlatFrame(stage, name, width, height, colour);
    }

    // Puts `dialog` on the scene above the screens (z 1001) and lets it pop in.
    template <typename Dialog> Dialog* showDialog(Dialog* dialog) {
        scene->addChild(dialog, 1001);
        stage.advance(0.3f);
        return dialog;
    }
    // Calls `seen` with the amount of every "update_ani" post, -999 for a post without one,
    // until the test ends.
    void watchDiamondPosts(const std::function<void(int)>& seen) {
        stagekit::NotificationCenter::getInstance()->addObserver(
            this,
            [seen](stagekit::Ref* object) {
                auto* box = dynamic_cast<stagekit::Integer*>(object);
                seen(box ? box->getValue() : -999);
            },
            "update_ani");
    }

    stagekit::Scene* scene = nullptr;
};
