/*
 * Reads the pose a sprite follows from two places: the current one straight from the physics body,
 * the old one from that body's record.
 */
#include "core/components/BodyComponent.hpp"

#include "data/BodyRecord.hpp"
#include "physics/Body.hpp"
#include "physics/Joint.hpp"

BodyComponent::BodyComponent(std::unique_ptr<phys::Body> made) : body(std::move(made)) {}

// Defined here, where `phys::Body` and `phys::Joint` are complete, because the owning pointer must
// be able to delete the body.
BodyComponent::~BodyComponent() = default;

double BodyComponent::get_x() const {
    return body->position().x;
}

double BodyComponent::get_y() const {
    return body->position().y;
}

double BodyComponent::get_rotation() const {
    return body->angle();
}

double BodyComponent::get_old_x() const {
    const BodyRecord* record = findBodyRecord(*body);
    return record != nullptr ? record->oldX : get_x();
}

double BodyComponent::get_old_y() const {
    const BodyRecord* record = findBodyRecord(*body);
    return record != nullptr ? record->oldY : get_y();
}

double BodyComponent::get_old_rotation() const {
    const BodyRecord* record = findBodyRecord(*body);
    return record != nullptr ? record->oldRotation : get_rotation();
}
