#pragma once
// The game's records hung on physics bodies and on nail joints.

#include <memory>
#include <optional>

#include "physics/Body.hpp"
#include "physics/Joint.hpp"

class Entity;
struct BodyComponent;

namespace plat {
class Playback;
}

/// Named values of one physics body. Fields are filled by whoever writes them first.
struct BodyRecord {
    Entity* entity = nullptr;                // holds the body's BodyComponent; not owned
    BodyComponent* bodyComponent = nullptr;  // not owned
    double oldX = 0;                         // pose before the last physics step
    double oldY = 0;
    double oldRotation = 0;                        // radians
    std::optional<double> oldVelocityY;            // unset until the nail creak first tests the body
    std::shared_ptr<plat::Playback> rollingSound;  // a side barrel's rolling loop, while it rolls
};

/// The value hung on each pivot joint a nail makes.
struct JointRecord {
    BodyComponent* nailComponent = nullptr;  // the nail that made the joint; not owned
};

/// The record of a body, made on first use.
inline BodyRecord& bodyRecord(phys::Body& body) {
    if (!body.userData) body.userData = std::make_shared<BodyRecord>();
    return *body.data<BodyRecord>();
}

/// The record of a body, or null when it has none.
inline BodyRecord* findBodyRecord(const phys::Body& body) {
    return body.data<BodyRecord>();
}

inline JointRecord* findJointRecord(const phys::Joint& joint) {
    return joint.data<JointRecord>();
}
