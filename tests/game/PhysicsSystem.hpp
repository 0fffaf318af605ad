#pragma once
// A System with the physics process running, and bodies filed in it the way the level loader
// files them; for the tests and benchmarks of the physics world and level bodies.

#include <memory>

#include "Config.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyData.hpp"
#include "data/BodyRecord.hpp"
#include "data/LevelLoader.hpp"
#include "data/SceneLayout.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "entity/interests/Interests.hpp"

class PhysicsSystem {
public:
    PhysicsSystem() {
        Config::initialize();
        BodyData::initialize();
        physics = &system.registerStaticProcess<PhysicsProcess>(Interests::any(BodyComponent::bit));
        PhysicsProcess::set_simulate(true);
    }
    ~PhysicsSystem() {
        PhysicsProcess::set_simulate(false);
        for (auto& e : system.getAllEntities()) system.removeEntity(*e);
        system.run();
    }
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// An entity holding the component, filed like the level loader does, in the System.
    std::shared_ptr<Entity> add(std::shared_ptr<BodyComponent> component, ObjectType type) {
        auto entity = std::make_shared<Entity>();
        component->type = type;
        BodyRecord& record = bodyRecord(*component->body);
        record.entity = entity.get();
        record.bodyComponent = component.get();
        entity->addComponent(component);
        system.addEntity(entity);
        return entity;
    }

    /// The item's body, as the level loader prepares it, on an entity of its own.
    std::shared_ptr<Entity> addItem(const LayoutItem& it) {
        return add(LevelLoader::prepareBody(it), *it.type);
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) system.run();
    }

    System system;
    PhysicsProcess* physics = nullptr;
};
