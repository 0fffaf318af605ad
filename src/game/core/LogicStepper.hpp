#pragma once
#include "platform/Node.hpp"

class System;

/// Turns display frames into logic steps of exactly 1/30 s and leaves the fraction of a step
/// that has passed in `alpha` of Game. Sits on the logic node, which is updated first.
class LogicStepper final : public plat::Component {
public:
    static constexpr double stepLength = 1.0 / 30;  // seconds

    explicit LogicStepper(System& steps) : system(&steps) {}

    /// `elapsed`: the frame's seconds, more than 0 and at most 1.
    void onUpdate(double elapsed) override;

    System* system;
    double acc = 0;  // game time not yet consumed by steps
};
