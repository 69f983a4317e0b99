// Scrolling the song tab over the package's song list (45 songs): one frame step while the
// list glides up and down at a steady speed, rows recycled as they leave the view and refilled
// for their new index. Reports the heap allocations a scrolling frame makes, counted by the
// replaced global allocation functions below. Run with --benchmark_repetitions for a median.

#include "app/DataDecode.h"
#include "guilib/Classes/gui/lumUITableView.h"
#include "home/SongLayer.h"
#include "stagekit/backends/headless/HeadlessRunner.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace {
std::atomic<uint64_t> g_allocations{0};

void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

using namespace stagekit;

namespace {

// Points the list moves per frame: a brisk flick, several rows a second.
constexpr float SPEED = 24.0f;

void BM_SongListScroll(benchmark::State& state) {
    const std::string writable =
        (std::filesystem::temp_directory_path() / "melodybloom_bench_songlist").string();
    std::filesystem::create_directories(writable);
    {
        HeadlessRunner runner(Size(720.0f, 1280.0f), 1.0f / 60.0f);
        FileUtils* files = FileUtils::getInstance();
        files->setPackageRoot(MELODYBLOOM_PACKAGE_DIR);
        files->setWritablePath(writable + "/");
        files->setDataDecodeFun(lum_DataDecodeFun);
        files->setEnableDataCrypto("png", MELODYBLOOM_ASSET_KEY);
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
            float y = view->getContentOffset().y + direction * SPEED;
            if (y >= bottom || y <= top) {
                direction = -direction;
                y = y >= bottom ? bottom : top;
            }
            view->setContentOffset(Vec2(0.0f, y));
            runner.step();
        };
        for (int i = 0; i < 240; ++i) // warm up: every row built once, pools at their sizes
            scroll();

        uint64_t before = g_allocations.load(std::memory_order_relaxed);
        for (auto _ : state)
            scroll();
        uint64_t after = g_allocations.load(std::memory_order_relaxed);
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
