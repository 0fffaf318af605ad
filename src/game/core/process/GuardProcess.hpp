#pragma once
#include "entity/Process.hpp"

/// Judges one standing guard, made for each entity holding a guard and a body component.
class GuardProcess : public Process {
public:
    explicit GuardProcess(Entity& entity) : Process(&entity, 0) {}
};
