#pragma once
// The physics world as a static process: puts bodies into the one space, keeps the
// lists the rules and the hero read, steps the world and runs its contact rules.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "entity/StaticProcess.hpp"
#include "physics/World.hpp"

struct BodyComponent;

class PhysicsProcess : public StaticProcess {
public:
    static constexpr double killLine = 600;  // y in level coordinates
    static constexpr phys::StepSettings stepSettings{
        .dt = 0.03333333333333333, .velocityIterations = 8, .positionIterations = 8};

    /// Priority 3. Makes the space, with gravity (0, 300), and registers the contact rules.
    PhysicsProcess();
    ~PhysicsProcess() override;

    void run() override;
    void addEntity(Entity& entity) override;
    void removeEntity(Entity& entity) override;

    /// Stepping on or off; switching off makes every dynamic body's previous pose its
    /// current one, so followed sprites stand still on their bodies.
    static bool set_simulate(bool on);
    /// True when every body above the kill line sleeps (also for an empty world).
    bool allSleep() const;
    /// Stops every rolling-barrel loop.
    void stopBarrels();

    /// The contact rules, called by the space's listeners.
    phys::Verdict oneWayHandler(const phys::PreContact& contact) const;
    void trampolineHandler(phys::Body& trampoline, phys::Body& other);
    void interactionSoundHandler(phys::Body& first, phys::Body& second,
                                 std::span<const phys::BegunContact> contacts);
    /// The two sound updates after each step.
    void nailCreak();
    void updateBarrels();

    static inline std::unique_ptr<phys::World> space;  // the one physics space
    static inline bool simulate = false;
    static inline PhysicsProcess* instance = nullptr;

    std::vector<phys::Body*> sideBarrels;
    std::vector<BodyComponent*> nails;
    std::vector<phys::Body*> groundBodies;
    std::vector<phys::Body*> dynamicBodies;
    std::vector<phys::Body*> collectibles;
};
