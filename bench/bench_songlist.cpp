// Scrolling the song tab over the package's song list (45 songs): one frame step while the
// list glides up and down at a steady speed, rows recycled as they leave the view and refilled
// for their new index. Reports the heap allocations a scrolling frame makes, counted by the
// replaced global allocation functions of bench/support. Run with --benchmark_repetitions for a
// median.

#include "bench/support/AllocationCounter.h"
#include "package/PackageDecoding.h"

#include "app/AppDelegate.h"
#include "guilib/Classes/gui/lumUITableView.h"
#include "home/SongLayer.h"
#include "stagekit/backends/headless/HeadlessRunner.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

using namespace stagekit;

namespace {

// Points the list moves per frame: a brisk flick, several rows a second.
constexpr float kSpeed = 24.0f;

void BM_SongListScroll(benchmark::State& state) {
    const std::string writable =
        (std::filesystem::temp_directory_path() / "melodybloom_bench_songlist").string();
    std::filesystem::create_directories(writable);
    {
        HeadlessRunner runner(Size(720.0f, 1280.0f), 1.0f / 60.0f);
        FileUtils* files = FileUtils::getInstance();
        files->setPackageRoot(MELODYBLOOM_PACKAGE_DIR);
        files->setWritablePath(writable + "/");
        package_decoding::install();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/home.plist");
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        SongLayer* layer = SongLayer::create();
        scene->addChild(layer);
        TableView* view = layer->getTable()->getTableView();
        runner.run(10);

        const float top = view->offsetShowingTop().y;
        const float bottom = view->maxContainerOffset().y;
        float direction = 1.0f;
        auto scroll = [&] {
            float y = view->getContentOffset().y + direction * kSpeed;
            if (y >= bottom || y <= top) {
                direction = -direction;
                y = y >= bottom ? bottom : top;
            }
            view->setContentOffset(Vec2(0.0f, y));
            runner.step();
        };
        for (int i = 0; i < 240; ++i) // warm up: every row built once, pools at their sizes
            scroll();

        uint64_t before = allocationCount();
        for (auto _ : state)
            scroll();
        uint64_t after = allocationCount();
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(after - before) / static_cast<double>(state.iterations()));
        state.counters["rows"] =
            benchmark::Counter(static_cast<double>(layer->getTable()->m_cellCount));
        state.counters["draws"] =
            benchmark::Counter(static_cast<double>(runner.renderer().lastFrame().drawCount()));
        state.counters["cells_shown"] =
            benchmark::Counter(static_cast<double>(view->getUsedCells().size()));
    }
    Director::destroyInstance();
    AutoreleasePool::getInstance()->clear();
    std::filesystem::remove_all(writable);
}

} // namespace

BENCHMARK(BM_SongListScroll)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
