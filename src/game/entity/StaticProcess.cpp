#include "entity/StaticProcess.hpp"

#include <algorithm>

#include "entity/Entity.hpp"

void StaticProcess::removeEntity(Entity& entity) {
    auto& list = entity.staticProcesses;
    if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
}

void StaticProcess::addEntity(Entity& entity) {
    entity.staticProcesses.push_back(this);
}
