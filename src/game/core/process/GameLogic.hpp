#pragma once
#include <memory>

#include "core/components/GameLogicComponent.hpp"
#include "entity/Process.hpp"

/// The rules of the physics phase of a level, one per entity holding a GameLogicComponent.
class GameLogic : public Process {
public:
    explicit GameLogic(Entity& entity);
    void clear() override;

    std::shared_ptr<GameLogicComponent> data;
};
