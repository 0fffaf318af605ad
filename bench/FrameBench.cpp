#include <benchmark/benchmark.h>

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
