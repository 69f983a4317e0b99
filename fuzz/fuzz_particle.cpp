// A particle property list read into an emitter, which then runs and draws a few frames.

#include "fuzz/FuzzPackage.h"

#include "stagekit/backends/headless/RecordingRenderer.h"
#include "stagekit/base/AffineTransform.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/nodes/ParticleSystem.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::usePackage();
    // Static, so one renderer serves all inputs of the process.
    static stagekit::RecordingRenderer renderer;
    stagekit::ValueMap dictionary = stagekit::FileUtils::getInstance()->getValueMapFromData(
        reinterpret_cast<const char*>(data), size);
    // A null result means there is no emitter to run, and the input goes straight to the cleanup.
    if (auto* system = stagekit::ParticleSystemQuad::create(dictionary)) {
        // Eight fixed steps cover about 0.13 s of particle time, independent of the real clock.
        for (int i = 0; i < 8; ++i) {
            system->update(1.0f / 60.0f);
            renderer.beginFrame(stagekit::Size(720, 1280), stagekit::Color4F());
            system->draw(&renderer, stagekit::AffineTransform::kIdentity);
        }
    }
    // No game manager is used here, so these two calls stand in for the full dropGameState.
    stagekit::TextureCache::destroyInstance();
    stagekit::AutoreleasePool::getInstance()->clear();
    return 0;
}
