#include "core/process/PhysicsProcess.hpp"

PhysicsProcess::PhysicsProcess() : StaticProcess(3) {
    instance = this;
}

PhysicsProcess::~PhysicsProcess() {
    if (instance == this) instance = nullptr;
}

bool PhysicsProcess::set_simulate(bool on) {
    simulate = on;
    return on;
}

bool PhysicsProcess::allSleep() const {
    return true;
}

void PhysicsProcess::stopBarrels() {}
