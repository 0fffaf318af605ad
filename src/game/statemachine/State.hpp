#pragma once
#include <functional>
#include <vector>

/// A behaviour run once per logic step: callbacks run when it begins and at each step while it
/// is current. States are built once by their owner and reused; switching does not reset them.
class State {
public:
    using Callback = std::function<void()>;

    /// A test that, when true, ends the state and begins `target`.
    struct Exit {
        std::function<bool()> test;
        Callback action;  // optional
        State* target = nullptr;
    };

    State& onBegin(Callback callback);
    State& onRun(Callback callback);
    /// Runs the begin callbacks in order.
    State& begin();
    /// One step; returns the state that should be current afterwards.
    State& run();

    std::vector<Callback> beginFuncs;
    std::vector<Callback> runFuncs;
    std::vector<Exit> conditions;  // nothing fills these: every switch goes through forceSwitch
    std::vector<Callback> endFuncs;
};
