#pragma once
#include "entity/Process.hpp"

/// Drives the hero through the collecting phase, made for the entity holding a HeroComponent.
class HeroProcess : public Process {
public:
    explicit HeroProcess(Entity& entity) : Process(&entity, 2) {}
};
