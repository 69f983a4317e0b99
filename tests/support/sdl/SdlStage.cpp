/*
 * Runs scenes on SDL and reads the drawn result back as pixels. The constructor chooses the SDL
 * drivers, clears old singletons and sets the file roots before it makes the runner. A test then
 * draws with run() or frames(), takes the pixels with capture(), finds a node's place in them with
 * pixelBox() and checks that area with Pixels::countDifferent().
 */
#include "tests/support/sdl/SdlStage.h"
#include "tests/support/Singletons.h"

#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/backends/sdl2/SdlRenderer.h"
#include "stagekit/backends/sdl2/SdlView.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/ScreenCapture.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

using namespace stagekit;

stagekit::Color4B Pixels::at(int x, int y) const {
    // Four bytes per pixel, row after row. The position is not checked, so callers keep x and y
    // inside the picture.
    const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

// The area is clipped to the picture, so a box reaching past an edge is fine and an empty one
// counts 0. Alpha is not compared. With tolerance 2, a red of 253 against 255 still matches and
// 252 counts as different.
int Pixels::countDifferent(int x0, int y0, int x1, int y1, const Color4B& color,
                           int tolerance) const {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            const Color4B c = at(x, y);
            if (std::abs(c.r - color.r) > tolerance || std::abs(c.g - color.g) > tolerance ||
                std::abs(c.b - color.b) > tolerance)
                ++count;
        }
    return count;
}

void SdlStage::useOffscreenDrivers() {
    // The last argument replaces a value already set, so a developer's own SDL settings do not
    // open a window or a sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

SdlStage::SdlStage(const SdlStageOptions& options) : _options(options) {
    useOffscreenDrivers();
    Director::destroyInstance();
    AutoreleasePool::getInstance()->clear();
    std::string pattern = "/tmp/sdl-stage-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    _writablePath = pattern + "/";
    FileUtils::getInstance()->setPackageRoot(MELODYBLOOM_PACKAGE_DIR);
    FileUtils::getInstance()->setWritablePath(_writablePath);

    SdlRunner::Options runnerOptions;
    runnerOptions.title = "sdl_tests";
    runnerOptions.frameSize = options.frameSize;
    runnerOptions.vsync = false;
    runnerOptions.resizable = false;
    runnerOptions.softwareRenderer = options.softwareRenderer;
    runnerOptions.keepTexturePixels = options.keepTexturePixels;
    runnerOptions.audio = options.audio;
    _runner = std::make_unique<SdlRunner>(runnerOptions);
    if (!_runner->isReady())
        throw std::runtime_error("no SDL window or renderer");
    _runner->view()->setDesignResolutionSize(options.designSize.width, options.designSize.height,
                                             ResolutionPolicy::SHOW_ALL);
}

SdlStage::~SdlStage() {
    // The singletons go while the runner still holds the renderer, so textures they free can still
    // reach it. SDL audio closes after the audio engine has ended.
    dropEngineSingletons();
    _runner.reset();
    SdlAudio::close();
    std::error_code ec;
    std::filesystem::remove_all(_writablePath, ec);
}

GLView* SdlStage::view() const {
    return _runner->view();
}

void SdlStage::run(Scene* scene) {
    Director::getInstance()->runWithScene(scene);
    frames(1);
}

void SdlStage::frames(int count) {
    // `count` must not be negative: the cast to unsigned would turn -1 into a huge number of
    // frames.
    _runner->runFrames(static_cast<uint64_t>(count), _options.dt);
}

Pixels SdlStage::capture() {
    Pixels pixels;
    if (!_runner->renderer()->readPixels(pixels.rgba, pixels.width, pixels.height))
        ADD_FAILURE() << "the renderer could not read its pixels";
    return pixels;
}

std::string SdlStage::saveScreenshot(const std::string& name) {
    const char* folder = std::getenv("MELODYBLOOM_SCREENSHOT_DIR");
    std::string file = folder && *folder ? std::string(folder) + "/" + name : name;
    bool saved = false;
    std::string written;
    // The callback fills the two locals by reference, so the capture has to finish in the frame
    // stepped below, before they go out of scope.
    captureScreen(
        [&](bool succeeded, const std::string& output) {
            saved = succeeded;
            written = output;
        },
        file);
    frames(1);
    return saved ? written : "";
}

// A bounding box is in the parent's coordinates, so it goes to world space first. Design y points
// up and pixel y down, which makes the maximum y the top edge. Rounding outwards keeps partly
// covered pixels: with the default sizes, x from 101 to 203 becomes 50.5 to 101.5 and gives 50 and
// 102. The right and bottom edges are exclusive, as countDifferent() takes them.
std::vector<int> SdlStage::pixelBox(Node* node) const {
    Rect box = node->getBoundingBox();
    if (node->getParent())
        box = node->getParent()->getNodeToWorldTransform().applyToRect(box);
    const GLView* v = view();
    const Vec2 topLeft = v->convertToDevice(Vec2(box.getMinX(), box.getMaxY()));
    const Vec2 bottomRight = v->convertToDevice(Vec2(box.getMaxX(), box.getMinY()));
    return {static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
            static_cast<int>(std::ceil(bottomRight.x)), static_cast<int>(std::ceil(bottomRight.y))};
}
