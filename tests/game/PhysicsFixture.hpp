#pragma once
// A System with the physics process, for the tests of the physics world and level bodies.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "LayoutItems.hpp"
#include "PhysicsSystem.hpp"
#include "physics/Body.hpp"

class PhysicsFixture : public testing::Test, public PhysicsSystem {
protected:
    static phys::Body& bodyOf(const std::shared_ptr<Entity>& e) {
        return *e->getComponent<BodyComponent>()->body;
    }

    bool inSystem(const std::shared_ptr<Entity>& e) const {
        const auto all = system.getAllEntities();
        return std::find(all.begin(), all.end(), e) != all.end();
    }
};
