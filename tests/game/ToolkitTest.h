#pragma once

#include "ProgressTest.h"

#include "tests/support/PictureFixture.h"

#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"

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

    // A picture file of one colour in the package.
    void writePicture(const std::string& name, int width, int height,
                      stagekit::Color4B colour = stagekit::Color4B::WHITE) {
        stage.writeFile(name, picture::png(width, height, [colour](int, int) { return colour; }));
    }
    // A picture file that is also cached as the sprite frame `name`.
    void addFrame(const std::string& name, int width, int height,
                  stagekit::Color4B colour = stagekit::Color4B::WHITE) {
        writePicture(name, width, height, colour);
        stagekit::SpriteFrameCache::getInstance()->addSpriteFrame(
            stagekit::SpriteFrame::create(name, stagekit::Rect(0, 0, width, height)), name);
    }

    stagekit::Scene* scene = nullptr;
};
