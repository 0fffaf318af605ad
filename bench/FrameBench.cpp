#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "PlayedLevel.hpp"
#include "SoftwareWindow.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "physics/World.hpp"
#include "platform/Sprite.hpp"
#include "platform/headless/Harness.hpp"

// One frame's update and draw submission for 2,000 turned, scaled, tweening sprites in a few
// groups, as a busy level would have them. Quads are collected but not rasterised.
static void BM_FrameUpdate2000Sprites(benchmark::State& state) {
    plat::headless::Harness h({.stageWidth = 960, .stageHeight = 640, .rasterize = false});
    auto tex = h.solidTexture(32, 32, {1, 1, 1, 1});
    auto view = plat::Node::make("view");
    view->emplace<plat::Sprite>()->setScale(1.6);
    h.engine().root().addChild(view);
    std::shared_ptr<plat::Node> group;
    for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 0) {
            group = plat::Node::make();
            group->emplace<plat::Sprite>()->setXY(i % 7, i % 5);
            view->addChild(group);
        }
        auto n = plat::Node::make();
        auto s = n->emplace<plat::ImageSprite>(tex);
        s->setXY(i % 600, (i * 7) % 400)
            .setAnchor(16, 16)
            .setRotation(i % 360)
            .setScaleXY(0.5 + (i % 3) * 0.25, 0.75);
        s->pixelSnapping = (i % 2) == 0;
        s->x.animateBy(50, 1e9);
        s->rotation.animateBy(360, 1e9, plat::ease::quadInOut);
        group->addChild(n);
    }
    for (auto _ : state) {
        h.frame(1.0 / 60);
        benchmark::DoNotOptimize(h.renderer().lastFrame().data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameUpdate2000Sprites);

// One whole frame of a level mid-play: the logic and physics, the scene's update and the draw
// submission. Level 48 is the heaviest in play: 71 bodies, and after its solution's first three
// taps the most of them moving of any level tried (14, 15, 36, 40, 48); level 14 draws the most
// (91 pictures, 182 quads a frame). Level 15 has the most bodies on paper (78), but they are
// nailed and come down one tap at a time. Each run starts the level afresh, makes the opening
// taps and measures the same 150 frames after them. What rasterising the frame costs is measured
// apart and reported as raster_ms (CPU per frame); awake counts the moving bodies.
namespace {

std::vector<PlayedLevel::Tap> openingTaps(int level) {
    if (level == 14) return {{160, 119.5, 0.5}, {160, 150, 0.5}};
    if (level == 48) return {{200, 177, 0.5}, {470, 175, 0.5}, {90, 150, 0.5}};
    throw std::invalid_argument("no opening taps for level " + std::to_string(level));
}

constexpr int midPlayFrames = 150;

// Moving bodies: the physics' share of the frame grows with them.
std::size_t awakeBodies() {
    return PhysicsProcess::space ? PhysicsProcess::space->awakeBodies().size() : 0;
}

void FrameMidPlayHeadless(benchmark::State& state) {
    const int level = int(state.range(0));
    plat::headless::Harness h({.stageWidth = 960, .stageHeight = 640});
    PlayedLevel played(
        h.engine(), [&](double dt) { h.frame(dt); }, level);
    played.play(openingTaps(level));
    h.renderer().screen();  // the pictures' pixels are fetched at their first draw
    double raster = 0;
    std::size_t quads = 0, awake = 0;
    for (auto _ : state) {
        h.frame(PlayedLevel::step);
        state.PauseTiming();
        const double start = threadCpuSeconds();
        benchmark::DoNotOptimize(h.renderer().screen().pixels.data());
        raster += threadCpuSeconds() - start;
        quads += h.renderer().lastFrame().size();
        awake += awakeBodies();
        state.ResumeTiming();
    }
    state.counters["raster_ms"] = benchmark::Counter(raster * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["quads"] = benchmark::Counter(double(quads), benchmark::Counter::kAvgIterations);
    state.counters["awake"] = benchmark::Counter(double(awake), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FrameMidPlayHeadless)->Arg(48)->Arg(14)->Iterations(midPlayFrames)->Unit(benchmark::kMillisecond);

void FrameMidPlaySdlSoftware(benchmark::State& state) {
    const int level = int(state.range(0));
    SoftwareWindow window(960, 640);
    PlayedLevel played(
        window.engine(), [&](double dt) { window.frame(dt); }, level);
    played.play(openingTaps(level));
    window.presentSeconds = 0;
    window.leaveOutPresents(&state);
    std::size_t awake = 0;
    for (auto _ : state) {
        window.frame(PlayedLevel::step);
        state.PauseTiming();
        awake += awakeBodies();
        state.ResumeTiming();
    }
    window.leaveOutPresents(nullptr);
    state.counters["raster_ms"] =
        benchmark::Counter(window.presentSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["awake"] = benchmark::Counter(double(awake), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FrameMidPlaySdlSoftware)
    ->Arg(48)
    ->Arg(14)
    ->Iterations(midPlayFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
