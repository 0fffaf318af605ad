// Start-up: loading the built asset pack through the engine, as the game does, until the pack
// is handed over. Headless renderer and sound, so no device is touched.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/Assets.hpp"
#include "platform/headless/Harness.hpp"

namespace {

std::filesystem::path assetsDir() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path() : self.parent_path().parent_path()) / "assets";
}

void BM_LoadPack(benchmark::State& state) {
    const auto dir = assetsDir();
    if (!std::filesystem::exists(dir / "game-assets.list.json")) {
        state.SkipWithError("no built pack beside the benchmark");
        return;
    }
    for (auto _ : state) {
        plat::headless::Harness h({.rasterize = false});
        std::shared_ptr<plat::AssetPack> pack;
        h.engine().loadAssetPack(dir / "game-assets", dir / "game-assets.list.json",
                                 [&](std::shared_ptr<plat::AssetPack> p) { pack = std::move(p); });
        while (!pack) h.frame(1.0 / 60);
        benchmark::DoNotOptimize(pack.get());
    }
}
BENCHMARK(BM_LoadPack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
