/*
 * Runs a state's callbacks in the order they were added. run returns the state to keep current:
 * itself, or the target of an exit that it has already begun.
 */
#include "statemachine/State.hpp"

State& State::onBegin(Callback callback) {
    beginFuncs.push_back(std::move(callback));
    return *this;
}

State& State::onRun(Callback callback) {
    runFuncs.push_back(std::move(callback));
    return *this;
}

State& State::begin() {
    // Index loops: a callback may add callbacks to this very state.
    for (std::size_t i = 0; i < beginFuncs.size(); ++i) beginFuncs[i]();
    return *this;
}

State& State::run() {
    // The first exit whose test is true wins, and the run callbacks are then skipped for this
    // step.
    for (const Exit& exit : conditions) {
        if (!exit.test()) continue;
        for (std::size_t i = 0; i < endFuncs.size(); ++i) endFuncs[i]();
        if (exit.action) exit.action();
        return exit.target->begin();
    }
    for (std::size_t i = 0; i < runFuncs.size(); ++i) runFuncs[i]();
    return *this;
}
