// Cost of one physics step: level 1 while its pieces fall, and a stress layout of the
// size of the largest levels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "LayoutItems.hpp"
#include "PhysicsSystem.hpp"
#include "physics/Body.hpp"

namespace {

// Times single physics steps over a Scene, which turns layout items into bodies in its own world.
// The makers levelOne and stress add their items first and call pinAndRelease last, when the list
// of nails is complete. stepWhileMoving takes a maker as its template argument and keeps replacing
// the scene, so the steps measured are those of moving pieces.
LayoutItem piece(ObjectType type, const char* name, double x, double y, double scaleX = 1) {
    return item(type, name, x, y, scaleX);
}

// A System with the physics process and one level's bodies in it.
class Scene {
public:
    // Takes the item by value because ground coordinates are changed before the body is made. The
    // type is dereferenced unchecked, so each item must have one. Backgrounds add nothing.
    void addItem(LayoutItem it) {
        switch (*it.type) {
            case ObjectType::Background:
                return;
            case ObjectType::MetalNail:
            case ObjectType::WoodenNail: {
                auto e = world_.add(LevelLoader::prepareNail(it.x, it.y), *it.type);
                // Non-owning pointer: it serves only while the entity in world_ keeps its body
                // component.
                nails_.push_back(e->getComponent<BodyComponent>().get());
                return;
            }
            case ObjectType::Ground:
                // Ground sits on whole coordinates, rounded downwards: -12.5 becomes -13, not -12.
                it.x = std::floor(it.x);
                it.y = std::floor(it.y);
                break;
            default:
                break;
        }
        auto bc = LevelLoader::prepareBody(it);
        if (it.name == "BarrelSide") bc->isSideBarrel = true;
        auto e = world_.add(bc, *it.type);
        // A guard is pinned only after its body has been added to the world.
        if (it.type == ObjectType::Guard) LevelLoader::pinGuard(*bc);
    }

    // Call once, after the last addItem. With release the joints are taken out again, so the
    // nailed pieces are free to fall; without it they stay hanging.
    void pinAndRelease(bool release) {
        LevelLoader::handleNails(nails_);
        if (!release) return;
        for (BodyComponent* n : nails_) {
            for (const auto& j : n->constraints) PhysicsProcess::space->removeJoint(*j);
            // Cleared after the loop, as it walks this same list; the nail then keeps no joint
            // that has left the space.
            n->constraints.clear();
        }
    }

    void step() { world_.system.run(); }
    std::size_t dynamicBodies() const { return world_.physics->dynamicBodies.size(); }

private:
    PhysicsSystem world_;
    std::vector<BodyComponent*> nails_;
};

std::unique_ptr<Scene> levelOne() {
    auto scene = std::make_unique<Scene>();
    // The table has to be loaded before levels is read; index 0 is level 1.
    LevelLoader::loadLevelTable();
    for (const LayoutLayer& layer : LevelLoader::levels.at(0).layers)
        for (const LayoutItem& it : layer.items) scene->addItem(it);
    scene->pinAndRelease(true);  // every fruit falls at once
    return scene;
}

// 90 items: a ground run with a raised step, a heap of boxes, barrels and rocks,
// rolling barrels and rocks, doors on nails, treasure on top and three guards.
std::unique_ptr<Scene> stress() {
    auto scene = std::make_unique<Scene>();
    for (int i = 0; i < 7; ++i) scene->addItem(piece(ObjectType::Ground, "GroundTile1", 0 + 100 * i, 420));
    scene->addItem(piece(ObjectType::Ground, "GroundTileEdge", -100, 420));
    scene->addItem(piece(ObjectType::Ground, "GroundTileEdge", 700, 420, -1));
    for (int i = 0; i < 4; ++i)
        scene->addItem(piece(ObjectType::Ground, "GroundTileInclineDecline", 100 + 120 * i, 560));
    for (int i = 0; i < 3; ++i)
        scene->addItem(piece(ObjectType::Guard, "DeathKnightIdle", 120 + 180 * i, 290));
    const char* heap[] = {"Box", "Barrel", "RockBlock"};
    const ObjectType heapKind[] = {ObjectType::Removable, ObjectType::Removable, ObjectType::NonRemovable};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col) {
            // Each row starts one kind later, so neighbours differ: row 0 runs box, barrel, rock
            // and row 1 barrel, rock, box. Rows lie 70 apart, from y -140 to 140, each shifted 7
            // to the right.
            const int k = (row + col) % 3;
            scene->addItem(piece(heapKind[k], heap[k], 40 + 100 * col + 7 * row, 60 + 70 * row - 200));
        }
    for (int i = 0; i < 8; ++i) {
        scene->addItem(piece(ObjectType::Removable, "BarrelSide", 30 + 75 * i, -300));
        scene->addItem(
            piece(ObjectType::NonRemovable, i % 2 ? "CircleRock" : "CircleRock2", 60 + 75 * i, -380));
    }
    for (int i = 0; i < 8; ++i) {
        const double x = 80 + 70 * i, y = 120 + (i % 3) * 40;
        scene->addItem(piece(ObjectType::Removable, i % 2 ? "SwingingDoor" : "SmallDropDoor2", x, y));
        // The nail goes 30 left of its door's position, at the same height.
        scene->addItem(piece(ObjectType::WoodenNail, "WoodenNail", x - 30, y));
    }
    const char* treasure[] = {"Fruit", "Coin", "Diamond", "Meat", "TreasureChestOpened", "Key"};
    for (int i = 0; i < 12; ++i)
        scene->addItem(piece(ObjectType::Collectible, treasure[i % 6], 50 + 45 * i, -450 - 10 * (i % 4)));
    // The joints are kept, so the doors hang on their nails.
    scene->pinAndRelease(false);
    return scene;
}

template <std::unique_ptr<Scene> (*make)()>
void stepWhileMoving(benchmark::State& state) {
    constexpr int stepsPerScene = 45;  // the first 1.5 s, while the pieces fall and collide
    std::unique_ptr<Scene> scene;
    // Starting at the limit makes the first iteration build a scene.
    int step = stepsPerScene;
    std::size_t bodies = 0;
    for (auto _ : state) {
        if (step == stepsPerScene) {
            state.PauseTiming();
            // The old scene goes before the new one is made, since PhysicsProcess::space is static
            // and two living scenes would share it.
            scene.reset();
            scene = make();
            bodies = scene->dynamicBodies();
            step = 0;
            state.ResumeTiming();
        }
        scene->step();
        ++step;
    }
    state.counters["dynamic bodies"] = static_cast<double>(bodies);
}

void BM_PhysicsStepLevel1(benchmark::State& state) {
    stepWhileMoving<levelOne>(state);
}
void BM_PhysicsStepStress90(benchmark::State& state) {
    stepWhileMoving<stress>(state);
}

}  // namespace

BENCHMARK(BM_PhysicsStepLevel1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsStepStress90)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
