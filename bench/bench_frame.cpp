// One frame step of a busy scene: 500 sprites, 50 of them running actions, 20 timers, drawn
// into the recording renderer. Reports the heap allocations a steady frame makes, counted by
// the replaced global allocation functions of bench/support.

#include "bench/support/AllocationCounter.h"

#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/backends/headless/HeadlessRunner.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/render/Texture2D.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

using namespace stagekit;

namespace {

constexpr int kSprites = 500;
constexpr int kAnimated = 50;
constexpr int kTimed = 20;

Texture2D* makeTexture() {
    std::vector<unsigned char> rgba(32 * 32 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i * 37u);
    auto* texture = new Texture2D();
    texture->initWithData(rgba.data(), 32, 32);
    return texture;
}

// A looping action of one of a few kinds, so the manager steps the common families.
ActionInterval* makeAction(int i) {
    switch (i % 5) {
    case 0:
        return RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(40, 0)),
                                                      MoveBy::create(0.5f, Vec2(-40, 0)), nullptr));
    case 1:
        return RepeatForever::create(RotateBy::create(1.0f, 360.0f));
    case 2:
        return RepeatForever::create(
            Sequence::create(ScaleTo::create(0.15f, 1.05f), ScaleTo::create(0.1f, 1.0f), nullptr));
    case 3:
        return RepeatForever::create(Sequence::create(
            FadeTo::create(0.3f, 80), FadeTo::create(0.3f, 255), DelayTime::create(0.2f), nullptr));
    default:
        return RepeatForever::create(
            Spawn::create(Blink::create(1.0f, 4), RotateBy::create(1.0f, -90.0f), nullptr));
    }
}

void BM_FrameStep(benchmark::State& state) {
    uint64_t start = allocationCount();
    {
        HeadlessRunner runner(Size(720.0f, 1280.0f), 1.0f / 60.0f);
        Texture2D* texture = makeTexture();
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);

        std::mt19937 random(20240611u);
        std::uniform_real_distribution<float> x(0.0f, 720.0f), y(0.0f, 1280.0f);
        uint64_t ticks = 0;
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setPosition(x(random), y(random));
            scene->addChild(sprite, i % 7);
            if (i < kAnimated)
                sprite->runAction(makeAction(i));
            else if (i < kAnimated + kTimed)
                // Half every frame, half on an interval.
                sprite->schedule([&ticks](float) { ++ticks; }, (i % 2) ? 0.0f : 0.1f, "tick");
        }
        runner.run(120); // warm up: pools, vectors and the renderer reach their sizes

        uint64_t before = allocationCount();
        for (auto _ : state)
            runner.step();
        uint64_t after = allocationCount();

        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(after - before) / static_cast<double>(state.iterations()));
        // Building the scene and warming up allocate plenty: proof that the counter counts.
        state.counters["allocs_setup"] = benchmark::Counter(static_cast<double>(before - start));
        state.counters["draws"] =
            benchmark::Counter(static_cast<double>(runner.renderer().lastFrame().drawCount()));
        benchmark::DoNotOptimize(ticks);
        texture->release();
    }
    Director::destroyInstance();
    AutoreleasePool::getInstance()->clear();
}

} // namespace

BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
