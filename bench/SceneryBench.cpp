// Per-frame costs of the scenery: the parallax backdrop following a pan, the clouds drifting,
// the castle strip scrolling, and the castle's repaint after a refit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Main.hpp"
#include "SoftwareWindow.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "graphics/CastleBackground.hpp"
#include "graphics/Clouds.hpp"
#include "graphics/ParallaxBackgrounds.hpp"
#include "graphics/ParallaxLayout.hpp"
#include "platform/Services.hpp"
#include "platform/headless/Harness.hpp"

namespace {

// Measures one piece of scenery at a time, on plain single-coloured textures in place of the
// game's art. Each benchmark first makes a Pictures, which fills the static library, engine and
// random source and clears them at its end. The scenery has to be made after it and be gone before
// it.
std::shared_ptr<plat::Texture> solid(plat::Engine& engine, int w, int h, plat::Color c, std::string name) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    auto byte = [](float v) { return std::uint8_t(std::lround(v * 255)); };
    const std::uint8_t b[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = b[i % 4];
    return std::make_shared<plat::Texture>(engine.renderer().createImage(w, h, px), std::move(name));
}

// The main library's scenery pictures and the blurred library of the built-in layout, plain, on
// the harness's engine (quads kept, not rasterised) or on another.
struct Pictures {
    // Uses the engine passed in, which must outlive this object, or its own harness's engine when
    // given null.
    explicit Pictures(plat::Engine* on = nullptr)
        : engine(on ? on : &harness.engine()),
          main({{"sheet",
                 {{"CastleTileBackground1", 1, {{0, 0, 100, 100, 0, 0}}},
                  {"CastleTileBackground2", 1, {{100, 0, 100, 100, 0, 0}}},
                  {"CastleColumn", 1, {{200, 0, 40, 317, -20, -158}}},
                  {"Cloud1", 1, {{0, 0, 80, 40, -40, -20}}},
                  {"Cloud2", 1, {{0, 0, 80, 40, -40, -20}}},
                  {"Cloud3", 1, {{0, 0, 80, 40, -40, -20}}},
                  {"Cloud4", 1, {{0, 0, 80, 40, -40, -20}}},
                  {"Cloud5", 1, {{0, 0, 80, 40, -40, -20}}},
                  {"Cloud6", 1, {{0, 0, 80, 40, -40, -20}}},
                  {"Cloud7", 1, {{0, 0, 80, 40, -40, -20}}},
                  {"Cloud8", 1, {{0, 0, 80, 40, -40, -20}}},
                  {"Cloud9", 1, {{0, 0, 80, 40, -40, -20}}},
                  {"Cloud10", 1, {{0, 0, 80, 40, -40, -20}}}}}},
               "", [this](const std::string& n) {
                   // Large enough for the frames above: the column reaches 200 + 40 = 240 across
                   // and 317 down.
                   return solid(*engine, 240, 320, {0.5f, 0.5f, 0.5f, 1}, n);
               }) {
        Game::library = &main;
        Main::engine = engine;
        Main::random = &random;
    }
    // The statics point at members of this object and would dangle after it. Dropping the resize
    // listeners keeps this run's scenery from being called in the next one.
    ~Pictures() {
        Game::library = nullptr;
        Main::engine = nullptr;
        Main::random = nullptr;
        Utils::resized.disconnectAll();
    }
    std::unique_ptr<MyLibrary> blurred() {
        // A set, because a name may recur across layers and should give one symbol only.
        std::set<std::string> names;
        for (const auto& layer : parallaxLayout().layers)
            for (const auto& item : layer.items) names.insert(item.name);
        std::vector<AnimationData> symbols;
        for (const auto& name : names) symbols.push_back({name, 1, {{0, 0, 100, 100, -50, -50}}});
        return std::make_unique<MyLibrary>(std::vector<SpriteSheetData>{{"spritesheet1", symbols}}, "",
                                           [this](const std::string& n) {
                                               return solid(*engine, 100, 100, {0.4f, 0.6f, 0.4f, 1}, n);
                                           });
    }

    // Order matters: members are built from the top down, engine may refer to harness, and main's
    // texture callback reads engine.
    plat::headless::Harness harness{{.rasterize = false}};
    plat::Engine* engine;
    plat::SplitMix64Random random{5};
    MyLibrary main;
};

void ParallaxFollowingAPan(benchmark::State& state) {
    Pictures pictures;
    auto backdrop = ParallaxBackgrounds::create(parallaxLayout(), pictures.blurred());
    double position = -1800;
    for (auto _ : state) {
        // Pans by 7 a step from -1800 until it passes 12000, at 12004, then jumps back to the
        // start; the jump is timed too.
        position = position > 12000 ? -1800 : position + 7;
        backdrop->setTo(position);
    }
    // Disposed by hand while pictures still holds the engine and library.
    backdrop->entity->dispose();
}
BENCHMARK(ParallaxFollowingAPan);

void CloudsOneFrame(benchmark::State& state) {
    Pictures pictures;
    auto node = plat::Node::make("clouds");
    Clouds::initialize(node);
    Clouds::cameraDistance = -3;
    // Calls the update directly, so neither an engine frame nor drawing is in the time.
    for (auto _ : state) Clouds::instance->onUpdate(1.0 / 60);
    node->dispose();
}
BENCHMARK(CloudsOneFrame);

void CastleScrollLeftStep(benchmark::State& state) {
    Pictures pictures;
    CastleBackground castle;
    castle.prepareScrollLeft();
    double x = 0;
    for (auto _ : state) {
        // Runs from 0 down to -2002, the first multiple of 7 below -2000, then starts again at 0.
        x = x < -2000 ? 0 : x - 7;
        castle.scrollTo(x);
    }
}
BENCHMARK(CastleScrollLeftStep);

// Three wall pictures of a phone's height (1302 pixels) painted from the tiles: on the CPU
// rasteriser of the headless backend, and through the window backend's renderer (SDL's software
// one here, so a GPU would do better).
void repaintAtPhoneHeight(benchmark::State& state, plat::Engine* engine) {
    Pictures pictures(engine);
    // The view is 600 wide and 850 + 450 = 1300 high, matching the resize below. It is set before
    // the castle is built.
    Utils::leftX = 0, Utils::rightX = 600, Utils::topY = -450, Utils::bottomY = 850;
    {
        // The inner block ends the castle before the bounds change again and while pictures is
        // still alive.
        CastleBackground castle;
        for (auto _ : state) castle.resize(600, 1300, true);
    }
    // These are statics, so the tall view would otherwise carry over into later benchmarks.
    Utils::topY = 0, Utils::bottomY = 400;
}

void CastleRepaintAtPhoneHeight(benchmark::State& state) {
    // Made without rasterize = false, unlike the harness inside Pictures, so the repaint does its
    // pixel work. Being declared here, it outlives the Pictures that borrows its engine.
    plat::headless::Harness painting;
    repaintAtPhoneHeight(state, &painting.engine());
}
BENCHMARK(CastleRepaintAtPhoneHeight)->Unit(benchmark::kMillisecond);

void CastleRepaintAtPhoneHeightSdlSoftware(benchmark::State& state) {
    SoftwareWindow window(600, 400);
    repaintAtPhoneHeight(state, &window.engine());
}
BENCHMARK(CastleRepaintAtPhoneHeightSdlSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
