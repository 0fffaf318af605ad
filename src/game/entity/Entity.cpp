/*
 * Keeps an entity's component map and its bitmask in step, then has the System re-match processes
 * against the new mask.
 */
#include "entity/Entity.hpp"

#include "entity/Process.hpp"
#include "entity/System.hpp"

Entity::~Entity() = default;

Entity& Entity::addComponent(std::shared_ptr<IComponent> component, bool notify,
                             std::optional<std::type_index> namingClass) {
    // The key and the bit are read before the move below empties the pointer; `typeid` on a
    // reference yields the object's dynamic class.
    const IComponent& ref = *component;
    const std::type_index key = namingClass.value_or(std::type_index(typeid(ref)));
    bitmask |= component->getBit();
    components[key] = std::move(component);
    if (system != nullptr && notify) system->updateEntity(*this);
    return *this;
}

void Entity::removeComponent(const IComponent& component, bool notify,
                             std::optional<std::type_index> namingClass) {
    const std::type_index key = namingClass.value_or(std::type_index(typeid(component)));
    auto it = components.find(key);
    // Removing what the entity does not hold would set the bit instead of clearing it.
    if (it == components.end()) return;
    // Holds the component through the re-match, even if a process drops the entry meanwhile.
    std::shared_ptr<IComponent> keep = it->second;
    // The bit is set here, so XOR clears it: mask 5 without bit 4 becomes 1.
    bitmask ^= component.getBit();
    if (system != nullptr && notify) system->updateEntity(*this);
    components.erase(key);
}
