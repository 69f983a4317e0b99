#pragma once

#include "stagekit/backends/headless/HeadlessRunner.h"
#include "stagekit/backends/headless/RecordingAudioBackend.h"
#include "stagekit/backends/headless/RecordingRenderer.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"
#include "stagekit/events/EventKeyboard.h"

#include <memory>
#include <string>

namespace stagekit {
class Scene;
}

struct StageOptions {
    stagekit::Size frameSize{720.0f, 1280.0f};
    stagekit::Size designSize{720.0f, 1280.0f};
    stagekit::ResolutionPolicy policy = stagekit::ResolutionPolicy::SHOW_ALL;
    float dt = 1.0f / 60.0f;
};

// The headless stage of a test (global namespace, so game tests read as plainly as engine ones): a
// fresh director on a headless view with a fixed dt, a temporary package folder and writable folder
// (removed afterwards) installed in FileUtils, and input injected in design coordinates through the
// view's full conversion path.
class Stage {
public:
    Stage();
    explicit Stage(const StageOptions& options);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    stagekit::Director* director() const { return stagekit::Director::getInstance(); }
    stagekit::GLView* view() const;
    stagekit::RecordingRenderer& renderer() { return _runner->renderer(); }
    float dt() const { return _options.dt; }

    // Makes `scene` the running scene and steps one frame so that it is on stage.
    void run(stagekit::Scene* scene);
    void frame();
    void frames(int count);
    // Steps whole frames until at least `seconds` have passed.
    void advance(float seconds);

    // Touches at design coordinates. They go in as device points, so the view's conversion
    // is part of what is tested. No frame is stepped.
    void touchDown(int id, const stagekit::Vec2& designPoint);
    void touchMove(int id, const stagekit::Vec2& designPoint);
    void touchUp(int id, const stagekit::Vec2& designPoint);
    void touchCancel(int id, const stagekit::Vec2& designPoint);
    // Down and up at the same point with touch id 0.
    void tap(const stagekit::Vec2& designPoint);
    // The wheel turned by `amount` design points (x to the right, y down the page) with the
    // pointer at a design point; in as device points, as the touches.
    void scroll(const stagekit::Vec2& designPoint, const stagekit::Vec2& amount);
    void keyPress(stagekit::KeyCode key);
    void keyRelease(stagekit::KeyCode key);
    // Press and release.
    void key(stagekit::KeyCode key);

    // Writes a file under the package folder, creating its folders.
    void writeFile(const std::string& relativePath, const std::string& text);
    const std::string& packagePath() const { return _packagePath; }
    const std::string& writablePath() const { return _writablePath; }

    // Every call the game made to the audio engine during the test.
    stagekit::RecordingAudioBackend& audio();

private:
    StageOptions _options;
    std::unique_ptr<stagekit::HeadlessRunner> _runner;
    std::string _packagePath;
    std::string _writablePath;
};
