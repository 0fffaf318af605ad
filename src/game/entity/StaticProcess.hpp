#pragma once
#include "entity/Process.hpp"

class System;

/// A process of which the System keeps one instance for the whole run; it is told of every
/// matching entity's arrival and departure. Overrides call the base operation first.
class StaticProcess : public Process {
public:
    explicit StaticProcess(int runPriority = 0) : Process(nullptr, runPriority) {}

    virtual void removeEntity(Entity& entity);
    virtual void addEntity(Entity& entity);

    System* system = nullptr;  // the System that built it
};
