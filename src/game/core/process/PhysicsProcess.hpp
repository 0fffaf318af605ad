#pragma once
#include "entity/StaticProcess.hpp"

/// The physics world as a static process, priority 3.
class PhysicsProcess : public StaticProcess {
public:
    PhysicsProcess();
    ~PhysicsProcess() override;

    /// Stepping on or off; switching off makes every body's previous pose its current one.
    static bool set_simulate(bool on);
    /// True when every body above the kill line sleeps.
    bool allSleep() const;
    /// Stops every rolling-barrel loop.
    void stopBarrels();

    static inline PhysicsProcess* instance = nullptr;
    static inline bool simulate = false;
};
