// Cost of the win test's treasure search, which runs every logic step once every guard is
// down: a settled heap of boxes and treasure on a long floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Config.hpp"
#include "LayoutItems.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/GameLogicComponent.hpp"
#include "core/process/GameLogic.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyData.hpp"
#include "data/BodyRecord.hpp"
#include "data/LevelLoader.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "entity/interests/Interests.hpp"

namespace {

LayoutItem placed(ObjectType type, const char* name, double x, double y) {
    return item(type, name, x, y);
}

class Heap {
public:
    Heap() {
        Config::initialize();
        BodyData::initialize();
        physics_ = &system_.registerStaticProcess<PhysicsProcess>(Interests::any(BodyComponent::bit));
        PhysicsProcess::set_simulate(true);
        for (int i = 0; i < 8; ++i) add(placed(ObjectType::Ground, "GroundTile1", 100 * i, 420));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col)
                add(placed(ObjectType::Removable, "Box", 30 + 90 * col, 340 - 60 * row));
        const char* treasure[] = {"TreasureChestOpened", "Fruit", "Coin", "Meat"};
        for (int i = 0; i < 24; ++i)
            add(placed(ObjectType::Collectible, treasure[i % 4], 20 + 30 * i, 60 - 40 * (i % 3)));
        for (int i = 0; i < 240; ++i) system_.run();  // 8 s: the heap comes to rest
        rules_ = std::make_shared<Entity>();
        rules_->addComponent(std::make_shared<GameLogicComponent>());
        logic_ = std::make_unique<GameLogic>(*rules_);
    }
    ~Heap() {
        PhysicsProcess::set_simulate(false);
        for (auto& e : system_.getAllEntities()) system_.removeEntity(*e);
        system_.run();
    }

    bool test() { return logic_->allCollectiblesOnGround(); }
    std::size_t bodies() const { return physics_->dynamicBodies.size(); }

private:
    void add(const LayoutItem& item) {
        auto e = std::make_shared<Entity>();
        auto bc = LevelLoader::prepareBody(item);
        bc->type = *item.type;
        BodyRecord& record = bodyRecord(*bc->body);
        record.entity = e.get();
        record.bodyComponent = bc.get();
        e->addComponent(bc);
        system_.addEntity(e);
    }

    System system_;
    PhysicsProcess* physics_ = nullptr;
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
