#pragma once

#include "stagekit/backends/sdl2/SdlRunner.h"
#include "stagekit/base/Color.h"
#include "stagekit/base/Geometry.h"
#include "stagekit/director/GLView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stagekit {
class Scene;
class Node;
} // namespace stagekit

// A captured frame, rows top first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    stagekit::Color4B at(int x, int y) const;
    // Pixels inside [x0, x1) x [y0, y1) that differ from `color` by more than `tolerance` in
    // any channel.
    int countDifferent(int x0, int y0, int x1, int y1, const stagekit::Color4B& color,
                       int tolerance) const;
};

struct SdlStageOptions {
    stagekit::Size frameSize{360.0f, 640.0f};
    stagekit::Size designSize{720.0f, 1280.0f};
    bool softwareRenderer = false;
    bool keepTexturePixels = true;
    bool audio = false;
    float dt = 1.0f / 60.0f;
};

// A real SDL window and renderer on SDL's off-screen video driver (and the dummy audio
// driver), a fresh director, the built package's folder as the package root (for its fonts)
// and a temporary writable folder.
class SdlStage {
public:
    // Points SDL at its off-screen and dummy drivers; before anything starts SDL.
    static void useOffscreenDrivers();

    explicit SdlStage(const SdlStageOptions& options = SdlStageOptions());
    ~SdlStage();
    SdlStage(const SdlStage&) = delete;
    SdlStage& operator=(const SdlStage&) = delete;

    stagekit::SdlRunner& runner() { return *_runner; }
    stagekit::GLView* view() const;

    void run(stagekit::Scene* scene);
    void frames(int count);
    Pixels capture();
    // Saves the last frame as `name` under MELODYBLOOM_SCREENSHOT_DIR when set (to look at),
    // else under the writable folder; returns the file written, "" on failure.
    std::string saveScreenshot(const std::string& name);
    // The node's bounding box in the captured frame's pixels: x0, y0, x1, y1 from the top left.
    std::vector<int> pixelBox(stagekit::Node* node) const;

    const std::string& writablePath() const { return _writablePath; }

private:
    SdlStageOptions _options;
    std::unique_ptr<stagekit::SdlRunner> _runner;
    std::string _writablePath;
};
