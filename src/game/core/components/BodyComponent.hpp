#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/IPosition.hpp"
#include "data/ObjectType.hpp"
#include "entity/IComponent.hpp"

namespace phys {
class Body;
class Joint;
}  // namespace phys

/// An item's physics body, and the pose its sprite follows.
struct BodyComponent final : IComponent, IPosition {
    static constexpr std::int32_t bit = 64;
    std::int32_t getBit() const override { return bit; }

    explicit BodyComponent(std::unique_ptr<phys::Body> body);
    ~BodyComponent() override;

    double get_x() const override;
    double get_y() const override;
    double get_rotation() const override;
    /// The pose before the last physics step, from the body record; the current pose without one.
    double get_old_x() const override;
    double get_old_y() const override;
    double get_old_rotation() const override;
    std::optional<phys::Vec2> get_offset() const override { return offset; }
    phys::Vec2 set_offset(phys::Vec2 value) {
        offset = value;
        return value;
    }

    std::unique_ptr<phys::Body> body;  // leaves the world when destroyed
    ObjectType type = ObjectType::Removable;
    bool isSideBarrel = false;
    std::vector<std::shared_ptr<phys::Joint>> constraints;  // a nail's joints; empty for other items
    std::optional<phys::Vec2> offset;  // body origin to sprite anchor, in body coordinates
};
