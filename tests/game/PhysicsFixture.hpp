#pragma once
// A System with the physics process, for the tests of the physics world and level bodies.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Config.hpp"
#include "LayoutItems.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyData.hpp"
#include "data/BodyRecord.hpp"
#include "data/LevelLoader.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "entity/interests/Interests.hpp"
#include "physics/Body.hpp"

class PhysicsFixture : public testing::Test {
protected:
    PhysicsFixture() {
        Config::initialize();
        BodyData::initialize();
        physics = &system.registerStaticProcess<PhysicsProcess>(Interests::any(BodyComponent::bit));
        PhysicsProcess::set_simulate(true);
    }
    ~PhysicsFixture() override {
        PhysicsProcess::set_simulate(false);
        for (auto& e : system.getAllEntities()) system.removeEntity(*e);
        system.run();
    }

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

    std::shared_ptr<Entity> addItem(const LayoutItem& it) {
        return add(LevelLoader::prepareBody(it), *it.type);
    }

    static phys::Body& bodyOf(const std::shared_ptr<Entity>& e) {
        return *e->getComponent<BodyComponent>()->body;
    }

    bool inSystem(const std::shared_ptr<Entity>& e) const {
        const auto all = system.getAllEntities();
        return std::find(all.begin(), all.end(), e) != all.end();
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) system.run();
    }

    System system;
    PhysicsProcess* physics = nullptr;
};
