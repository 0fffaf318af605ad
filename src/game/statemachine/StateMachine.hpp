#pragma once
#include "statemachine/State.hpp"

/// Runs the current state once per step. A switch forced during a step wins over the state
/// that step returned. The machine does not own its states.
class StateMachine {
public:
    explicit StateMachine(State* first = nullptr) {
        if (first != nullptr) begin(*first);
    }

    void begin(State& next) {
        state = &next;
        next.begin();
    }

    /// Runs the new state's begin callbacks, then makes it current.
    void forceSwitch(State& next) {
        next.begin();
        state = &next;
        wasForced = true;
    }

    void run();

    State* state = nullptr;
    bool wasForced = false;
};
