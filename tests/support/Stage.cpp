/*
 * Drives a game without a window: the constructor clears what an earlier test left, builds the
 * headless runner, then points the file utilities at two new temporary folders. Input methods hand
 * their events to the view at once, while frames are stepped only through frame(), which run(),
 * frames() and advance() share. The destructor takes things down by dependency: the runner, the
 * engine singletons, then the folders.
 */
#include "tests/support/Stage.h"
#include "tests/support/Singletons.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace stagekit;

namespace {

std::string makeTempDir(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs this writable buffer, and afterwards the
    // string holds the real folder name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern + "/";
}

} // namespace

Stage::Stage() : Stage(StageOptions()) {}

Stage::Stage(const StageOptions& options) : _options(options) {
    // A fresh director, audio engine and an empty pool, even when tests share a process.
    Director::destroyInstance();
    AutoreleasePool::getInstance()->clear();
    SimpleAudioEngine::end();

    _runner = std::make_unique<HeadlessRunner>(_options.frameSize, _options.dt);
    _runner->view()->setDesignResolutionSize(_options.designSize.width, _options.designSize.height,
                                             _options.policy);

    _packagePath = makeTempDir("stage-package");
    _writablePath = makeTempDir("stage-writable");
    UserDefault::destroyInstance();
    FileUtils::getInstance()->setPackageRoot(_packagePath);
    FileUtils::getInstance()->setWritablePath(_writablePath);
}

Stage::~Stage() {
    _runner.reset();
    // The store lives in the writable folder that is about to be removed.
    dropEngineSingletons();
    // With an error code remove_all reports a failed delete instead of throwing, which in a
    // destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(_packagePath, ec);
    std::filesystem::remove_all(_writablePath, ec);
}

RecordingAudioBackend& Stage::audio() {
    return _runner->audio();
}

GLView* Stage::view() const {
    return _runner->view();
}

void Stage::run(Scene* scene) {
    director()->runWithScene(scene);
    frame();
}

void Stage::frame() {
    _runner->step();
}

void Stage::frames(int count) {
    for (int i = 0; i < count; ++i)
        frame();
}

// Rounds up to whole frames: at 1/60, 0.51 s is 30.6 steps and runs 31 frames. Zero seconds runs
// none.
void Stage::advance(float seconds) {
    // The small slack keeps float noise from adding a frame: 0.5 s at 1/60 is 30 frames.
    int count = static_cast<int>(std::ceil(seconds / _options.dt - 1e-3f));
    frames(count);
}

void Stage::touchDown(int id, const Vec2& designPoint) {
    view()->touchAt(EventTouch::EventCode::BEGAN, id, designPoint);
}

void Stage::touchMove(int id, const Vec2& designPoint) {
    view()->touchAt(EventTouch::EventCode::MOVED, id, designPoint);
}

void Stage::touchUp(int id, const Vec2& designPoint) {
    view()->touchAt(EventTouch::EventCode::ENDED, id, designPoint);
}

void Stage::touchCancel(int id, const Vec2& designPoint) {
    view()->touchAt(EventTouch::EventCode::CANCELLED, id, designPoint);
}

// No frame runs between the two events, so the press has no duration in game time.
void Stage::tap(const Vec2& designPoint) {
    touchDown(0, designPoint);
    touchUp(0, designPoint);
}

// The point is a position and takes the full conversion; the amount is a distance, so it is only
// scaled.
void Stage::scroll(const Vec2& designPoint, const Vec2& amount) {
    const Vec2 device = view()->convertToDevice(designPoint);
    view()->handleScroll(device.x, device.y, amount.x * view()->getScaleX(),
                         amount.y * view()->getScaleY());
}

void Stage::keyPress(KeyCode key) {
    view()->handleKey(key, true);
}

void Stage::keyRelease(KeyCode key) {
    view()->handleKey(key, false);
}

void Stage::key(KeyCode key) {
    keyPress(key);
    keyRelease(key);
}

// The path must be relative, since joining an absolute one would discard the package folder. An
// existing file is replaced. A failed open also leaves the stream failed, so the check after the
// write covers both.
void Stage::writeFile(const std::string& relativePath, const std::string& text) {
    std::filesystem::path path = std::filesystem::path(_packagePath) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}
