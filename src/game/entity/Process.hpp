#pragma once
#include <memory>

class Entity;

/// One unit of behaviour, run once per logic step in the list of its priority.
/// A per-entity process serves one entity; the System builds it (std::make_shared<P>(entity)),
/// appends it to the entity's `processes` and links it into its priority's list.
class Process : public std::enable_shared_from_this<Process> {
public:
    explicit Process(Entity* owner = nullptr, int runPriority = 0) : priority(runPriority), entity(owner) {}
    virtual ~Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    /// One logic step; does nothing here.
    virtual void run() {}
    /// Drops both links; overrides call the base.
    virtual void clear() {
        prev = nullptr;
        next = nullptr;
    }

    int priority;             // index of the list it runs in; lower runs first
    Process* prev = nullptr;  // links of its priority's list
    Process* next = nullptr;
    Entity* entity;  // the entity served; none for a static process
};
