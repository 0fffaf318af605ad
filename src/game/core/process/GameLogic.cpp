#include "core/process/GameLogic.hpp"

#include "entity/Entity.hpp"

GameLogic::GameLogic(Entity& entity) : Process(&entity, 1), data(entity.getComponent<GameLogicComponent>()) {}

void GameLogic::clear() {
    Process::clear();
    if (data) data->pointerDownConnection.dispose();
}
