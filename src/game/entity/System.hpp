#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "entity/Entity.hpp"
#include "entity/Process.hpp"
#include "entity/StaticProcess.hpp"
#include "entity/interests/IInterests.hpp"

/// The entity registry and scheduler. Processes follow their entities' components at once;
/// entity removals are queued and applied after each priority level of a step.
/// Every process class is registered before the first entity is added.
class System {
public:
    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    ~System();

    /// Registers a per-entity process class; instances are built as std::make_shared<P>(entity).
    template <class P, class I>
    void registerProcess(I interests) {
        processTypes.push_back({std::type_index(typeid(P)), [](Entity& entity) -> std::shared_ptr<Process> {
                                    return std::make_shared<P>(entity);
                                }});
        processInterests.push_back(std::make_unique<I>(std::move(interests)));
    }

    /// Builds the one instance of a static process class and links it into its priority's list.
    template <class P, class I>
    P& registerStaticProcess(I interests) {
        auto instance = std::make_shared<P>();
        instance->system = this;
        staticProcessInstances.push_back(instance);
        staticProcessInterests.push_back(std::make_unique<I>(std::move(interests)));
        addProcess(*instance);
        return *instance;
    }

    void addEntity(std::shared_ptr<Entity> entity);
    /// Queues the removal only; it takes effect after the priority level being run, or after
    /// priority 0 of the next step when requested between steps.
    void removeEntity(Entity& entity);
    /// Re-matches the entity's processes after a component change.
    void updateEntity(Entity& entity);
    /// One logic step: every priority in ascending order, the newest process first within one.
    void run();
    void addProcess(Process& process);
    /// Unlinks the process, checks every list and clears it; a broken list throws
    /// "Error: processes are not consistent".
    void removeProcess(Process& process);

    std::vector<std::shared_ptr<Entity>> getEntitiesByInterests(const IInterests& interests) const;
    std::vector<std::shared_ptr<Entity>> getAllEntities() const { return allEntities; }

    struct ProcessType {
        std::type_index type;
        std::function<std::shared_ptr<Process>(Entity&)> make;
    };

    std::vector<ProcessType> processTypes;  // registration order
    std::vector<std::unique_ptr<IInterests>> processInterests;
    std::vector<std::shared_ptr<StaticProcess>> staticProcessInstances;
    std::vector<std::unique_ptr<IInterests>> staticProcessInterests;
    std::vector<Process*> processes;                        // head of each priority's list
    std::vector<std::shared_ptr<Entity>> allEntities;       // order of addition
    std::vector<std::shared_ptr<Entity>> entitiesToRemove;  // request order, may repeat

private:
    void applyRemovals();
    void checkLists() const;
};
