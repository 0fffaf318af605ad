// Cost of the win test's treasure search, which runs every logic step once every guard is
// down: a settled heap of boxes and treasure on a long floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "LayoutItems.hpp"
#include "PhysicsSystem.hpp"
#include "core/components/GameLogicComponent.hpp"
#include "core/process/GameLogic.hpp"

namespace {

LayoutItem placed(ObjectType type, const char* name, double x, double y) {
    return item(type, name, x, y);
}

class Heap {
public:
    Heap() {
        for (int i = 0; i < 8; ++i) world_.addItem(placed(ObjectType::Ground, "GroundTile1", 100 * i, 420));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col)
                world_.addItem(placed(ObjectType::Removable, "Box", 30 + 90 * col, 340 - 60 * row));
        const char* treasure[] = {"TreasureChestOpened", "Fruit", "Coin", "Meat"};
        for (int i = 0; i < 24; ++i)
            world_.addItem(placed(ObjectType::Collectible, treasure[i % 4], 20 + 30 * i, 60 - 40 * (i % 3)));
        world_.steps(240);  // 8 s: the heap comes to rest
        rules_ = std::make_shared<Entity>();
        rules_->addComponent(std::make_shared<GameLogicComponent>());
        logic_ = std::make_unique<GameLogic>(*rules_);
    }

    bool test() { return logic_->allCollectiblesOnGround(); }
    std::size_t bodies() const { return world_.physics->dynamicBodies.size(); }

private:
    PhysicsSystem world_;
    std::shared_ptr<Entity> rules_;
    std::unique_ptr<GameLogic> logic_;
};

void BM_TreasureTestSettledHeap(benchmark::State& state) {
    Heap heap;
    for (auto _ : state) benchmark::DoNotOptimize(heap.test());
    state.counters["dynamic bodies"] = static_cast<double>(heap.bodies());
}

}  // namespace

BENCHMARK(BM_TreasureTestSettledHeap)->Unit(benchmark::kMicrosecond);
