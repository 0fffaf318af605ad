#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "entity/IComponent.hpp"

class Process;
class StaticProcess;
class System;

/// A game object: at most one component per class and the OR of their bits.
/// Entities are shared (std::make_shared<Entity>()); the System and the removal queue hold them.
class Entity : public std::enable_shared_from_this<Entity> {
public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity();

    /// Files the component under its own class, or under `namingClass` when given, and re-matches
    /// the entity's processes when it belongs to a System and `notify` is set. Returns *this.
    Entity& addComponent(std::shared_ptr<IComponent> component, bool notify = true,
                         std::optional<std::type_index> namingClass = std::nullopt);
    /// Clears the component's bit, re-matches the processes while the component is still filed
    /// (so departing processes can look it up), then takes the entry out.
    void removeComponent(const IComponent& component, bool notify = true,
                         std::optional<std::type_index> namingClass = std::nullopt);

    /// The component filed under T, or null.
    template <class T>
    std::shared_ptr<T> getComponent() const {
        auto it = components.find(std::type_index(typeid(T)));
        return it == components.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }

    std::map<std::type_index, std::shared_ptr<IComponent>> components;
    std::int32_t bitmask = 0;
    std::vector<std::shared_ptr<Process>> processes;  // per-entity processes, in creation order
    std::vector<StaticProcess*> staticProcesses;      // static processes told of it, in that order
    System* system = nullptr;                         // set while it belongs to a System
};
