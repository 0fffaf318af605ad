#pragma once
#include <memory>

#include "platform/Node.hpp"

/// The drifting clouds behind every screen.
class Clouds {
public:
    /// Makes the clouds and hangs them under `entity`.
    static void initialize(const std::shared_ptr<plat::Node>& entity);
};
