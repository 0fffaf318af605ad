/*
 * Steps the current state and settles which one comes next.
 */
#include "statemachine/StateMachine.hpp"

void StateMachine::run() {
    if (state == nullptr) return;
    State& next = state->run();
    // forceSwitch has already set state; taking next would undo it.
    if (wasForced) {
        wasForced = false;
    } else {
        state = &next;
    }
}
