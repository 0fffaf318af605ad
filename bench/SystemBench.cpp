// The entity System at the size of a busy level: about 60 items, 3 guards, rules and display.
#include <benchmark/benchmark.h>

#include "entity/System.hpp"
#include "entity/interests/Interests.hpp"

namespace {

template <std::int32_t Bit>
struct Bits : IComponent {
    std::int32_t getBit() const override { return Bit; }
};

struct Watcher : StaticProcess {
    Watcher() : StaticProcess(3) {}
};
struct Drawer : StaticProcess {
    Drawer() : StaticProcess(4) {}
};
struct GuardWork : Process {
    explicit GuardWork(Entity& e) : Process(&e, 0) {}
    void run() override { benchmark::DoNotOptimize(entity->bitmask); }
};

void fill(System& system, int items) {
    system.registerStaticProcess<Watcher>(Interests::any(64));
    system.registerStaticProcess<Drawer>(Interests::any(37));
    // 72 is 64 + 8, so this is meant for the entities that also get Bits<8>.
    system.registerProcess<GuardWork>(Interests::all(72));
    for (int i = 0; i < items; ++i) {
        auto e = std::make_shared<Entity>();
        e->addComponent(std::make_shared<Bits<4>>()).addComponent(std::make_shared<Bits<64>>());
        // With 60 items these are 0, 20 and 40, three guards; with 200 there are ten.
        if (i % 20 == 0) e->addComponent(std::make_shared<Bits<8>>());
        system.addEntity(e);
    }
}

void BM_SystemStep(benchmark::State& state) {
    System system;
    fill(system, 60);
    for (auto _ : state) system.run();
}
BENCHMARK(BM_SystemStep);

// A level entry: every item joins, then all leave through the removal queue.
void BM_SystemLevelChurn(benchmark::State& state) {
    for (auto _ : state) {
        System system;
        fill(system, static_cast<int>(state.range(0)));
        for (const auto& e : system.getAllEntities()) system.removeEntity(*e);
        // Needed after the removals, as this run works off the queue.
        system.run();
        benchmark::DoNotOptimize(system.allEntities.size());
    }
}
BENCHMARK(BM_SystemLevelChurn)->Arg(60)->Arg(200);

}  // namespace
