/*
 * Keeps an entity's list of static processes told of it, which System::updateEntity compares with
 * the current match.
 */
#include "entity/StaticProcess.hpp"

#include <algorithm>

#include "entity/Entity.hpp"

void StaticProcess::removeEntity(Entity& leaving) {
    auto& list = leaving.staticProcesses;
    if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
}

void StaticProcess::addEntity(Entity& arriving) {
    arriving.staticProcesses.push_back(this);
}
