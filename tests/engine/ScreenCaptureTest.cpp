/*
 * Asks for a capture, draws a frame and checks the callback's report against the file on disk.
 * captureScreen does not call back by itself; the next stage frame completes the request and
 * reports success and path once. The renderer has to be able to read pixels for that, and the last
 * test swaps in one that cannot.
 */
#include "tests/support/Stage.h"

#include "stagekit/backends/headless/RecordingRenderer.h"
#include "stagekit/director/ScreenCapture.h"
#include "stagekit/nodes/LayerColor.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Image.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace stagekit;

namespace {

struct Result {
    int calls = 0;
    bool succeeded = false;
    std::string file;
};

// The callback keeps a reference, so the Result must stay alive until the frame has been drawn.
auto recordInto(Result& result) {
    return [&result](bool succeeded, const std::string& file) {
        ++result.calls;
        result.succeeded = succeeded;
        result.file = file;
    };
}

// The caller owns the stage. Frame and design size are equal, so one design unit is one pixel of
// the capture.
Stage* smallStage() {
    StageOptions options;
    options.frameSize = Size(16, 16);
    options.designSize = Size(16, 16);
    return new Stage(options);
}

TEST(ScreenCaptureTest, SavesTheNextFrameAsPngUnderTheWritablePath) {
    std::unique_ptr<Stage> stage(smallStage());
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 128, 255, 255), 8, 16));
    stage->run(scene);

    Result result;
    captureScreen(recordInto(result), "shots/capture.png");
    EXPECT_EQ(result.calls, 0); // waits for a frame to be drawn
    stage->frame();
    ASSERT_EQ(result.calls, 1);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.file, stage->writablePath() + "shots/capture.png");

    Image image;
    ASSERT_TRUE(image.initWithImageFile(result.file));
    ASSERT_EQ(image.getWidth(), 16);
    ASSERT_EQ(image.getHeight(), 16);
    // Row 8, columns 2 and 12, at four bytes per pixel: offsets 520 and 560. The layer is 8 wide,
    // so column 12 shows the black background.
    const unsigned char* left = image.getData() + (8 * 16 + 2) * 4;
    const unsigned char* right = image.getData() + (8 * 16 + 12) * 4;
    EXPECT_EQ(std::vector<int>(left, left + 4), (std::vector<int>{0, 128, 255, 255}));
    EXPECT_EQ(std::vector<int>(right, right + 4), (std::vector<int>{0, 0, 0, 255}));

    stage->frame();
    EXPECT_EQ(result.calls, 1); // once only
}

TEST(ScreenCaptureTest, AbsolutePathIsUsedAsGiven) {
    std::unique_ptr<Stage> stage(smallStage());
    stage->run(Scene::create());
    std::string target = stage->writablePath() + "elsewhere.png";
    Result result;
    captureScreen(recordInto(result), target);
    stage->frame();
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.file, target);
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST(ScreenCaptureTest, ReportsFailureWhenTheRendererCannotReadPixels) {
    std::unique_ptr<Stage> stage(smallStage());
    stage->run(Scene::create());
    RecordingRenderer blind; // no pixel reader installed
    stage->director()->setRenderer(&blind);

    Result result;
    captureScreen(recordInto(result), "nothing.png");
    stage->frame();
    // Put the stage's renderer back before the blind one goes out of scope, which happens before
    // the stage is destroyed.
    stage->director()->setRenderer(&stage->renderer());
    ASSERT_EQ(result.calls, 1);
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(std::filesystem::exists(result.file));
}

} // namespace
