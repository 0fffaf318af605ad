/*
 * Matches entities to processes by component bits and runs the processes level by level. Adding an
 * entity or changing its components builds or drops its own processes and tells the static ones.
 * Entities own their processes through shared pointers, while the priority lists link them by raw
 * pointer, so a process has to be unlinked before its last owner lets go. Queued entity removals
 * are applied between levels, when no process of the lists is in the middle of its run.
 */
#include "entity/System.hpp"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace {

const char* const inconsistent = "Error: processes are not consistent";

}  // namespace

System::~System() {
    // Entities may outlive the System (lists kept by other code): leave them free.
    for (auto& entity : allEntities) {
        entity->processes.clear();
        // These are raw pointers into instances the System owns, so they must not outlast it.
        entity->staticProcesses.clear();
        entity->system = nullptr;
    }
}

void System::addEntity(std::shared_ptr<Entity> entity) {
    // Taken before the move; the reference stays valid because `allEntities` now owns the entity.
    Entity& e = *entity;
    allEntities.push_back(std::move(entity));
    e.system = this;
    for (std::size_t i = 0; i < staticProcessInstances.size(); ++i) {
        if (staticProcessInterests[i]->isInterested(e.bitmask)) staticProcessInstances[i]->addEntity(e);
    }
    for (std::size_t i = 0; i < processTypes.size(); ++i) {
        if (!processInterests[i]->isInterested(e.bitmask)) continue;
        auto process = processTypes[i].make(e);
        // The entity's list is the owner; the priority list stores only the address.
        e.processes.push_back(process);
        addProcess(*process);
    }
}

void System::removeEntity(Entity& entity) {
    entitiesToRemove.push_back(entity.shared_from_this());
}

void System::updateEntity(Entity& entity) {
    for (std::size_t i = 0; i < processTypes.size(); ++i) {
        const bool match = processInterests[i]->isInterested(entity.bitmask);
        // A held process is recognised by its exact dynamic class, so a match that already has its
        // process builds no second one.
        auto held = std::find_if(entity.processes.begin(), entity.processes.end(), [&](const auto& p) {
            const Process& ref = *p;
            return std::type_index(typeid(ref)) == processTypes[i].type;
        });
        if (match && held == entity.processes.end()) {
            auto process = processTypes[i].make(entity);
            entity.processes.push_back(process);
            addProcess(*process);
        } else if (!match && held != entity.processes.end()) {
            // Erasing may drop the last owner, yet removeProcess still has to read and clear the
            // links.
            std::shared_ptr<Process> keep = *held;
            entity.processes.erase(held);
            removeProcess(*keep);
        }
    }
    for (std::size_t i = 0; i < staticProcessInstances.size(); ++i) {
        StaticProcess* instance = staticProcessInstances[i].get();
        const bool match = staticProcessInterests[i]->isInterested(entity.bitmask);
        const auto& told = entity.staticProcesses;
        // The entity's own list records who was told, so an unchanged match causes no repeated
        // arrival or departure call.
        const bool held = std::find(told.begin(), told.end(), instance) != told.end();
        if (match && !held) {
            instance->addEntity(entity);
        } else if (!match && held) {
            instance->removeEntity(entity);
        }
    }
}

void System::run() {
    // The count is fixed for the step: a level first created during it waits for the next step.
    const std::size_t n = processes.size();
    for (std::size_t slot = 0; slot < n; ++slot) {
        Process* current = processes[slot];
        while (current != nullptr) {
            // The run may drop the process from its entity; keep it alive until we move on.
            std::shared_ptr<Process> keep = current->shared_from_this();
            current->run();
            // Read after the run, so processes unlinked from behind this one during it are not
            // visited.
            current = current->next;
        }
        applyRemovals();
    }
}

void System::addProcess(Process& process) {
    assert(process.priority >= 0 && "priorities count from 0");
    const auto slot = static_cast<std::size_t>(process.priority);
    // Slots below a new priority stay null: the first process with priority 3 makes four slots,
    // three of them empty.
    if (processes.size() <= slot) processes.resize(slot + 1, nullptr);
    // Inserted at the head, so a process added to the level being run is not reached until the
    // next step.
    if (Process* head = processes[slot]) {
        process.next = head;
        head->prev = &process;
    }
    processes[slot] = &process;
}

void System::removeProcess(Process& process) {
    // No predecessor means the process should be its list's head; otherwise the neighbours are
    // joined around it, A-B-C becoming A-C.
    if (process.prev != nullptr) {
        process.prev->next = process.next;
        if (process.next != nullptr) process.next->prev = process.prev;
    } else {
        const auto slot = static_cast<std::size_t>(process.priority);
        // Taken for the head: anything else would lose the real head's list.
        if (process.priority < 0 || slot >= processes.size() || processes[slot] != &process) {
            // A second removal of the same process ends here too, since its cleared links no
            // longer agree with the slot.
            throw std::runtime_error(inconsistent);
        }
        processes[slot] = process.next;
        if (process.next != nullptr) process.next->prev = nullptr;
    }
    checkLists();
    process.clear();
}

void System::checkLists() const {
    for (const Process* head : processes) {
        for (const Process* p = head; p != nullptr; p = p->next) {
            if ((p->next != nullptr && p->next->prev != p) || (p->prev != nullptr && p->prev->next != p)) {
                throw std::runtime_error(inconsistent);
            }
        }
    }
}

void System::applyRemovals() {
    // Hooks may queue further removals; those are applied in this pass too.
    for (std::size_t k = 0; k < entitiesToRemove.size(); ++k) {
        // A copy, because a hook that queues another removal can reallocate the vector; it also
        // keeps the entity alive to the end of the pass.
        std::shared_ptr<Entity> entity = entitiesToRemove[k];
        const auto own = entity->processes;
        for (const auto& process : own) removeProcess(*process);
        // Iterated as a copy, since the base removeEntity erases from the entity's own list.
        const auto told = entity->staticProcesses;
        for (StaticProcess* instance : told) instance->removeEntity(*entity);
        // Reset only after the departure hooks, which can still reach the System through the
        // entity.
        entity->system = nullptr;
        entity->processes.clear();
        // An entity queued twice is not found the second time, and its process lists are already
        // empty.
        if (auto it = std::find(allEntities.begin(), allEntities.end(), entity); it != allEntities.end()) {
            allEntities.erase(it);
        }
    }
    entitiesToRemove.clear();
}

// Returns a snapshot in order of addition; entities whose removal is still queued are included.
std::vector<std::shared_ptr<Entity>> System::getEntitiesByInterests(const IInterests& interests) const {
    std::vector<std::shared_ptr<Entity>> found;
    for (const auto& entity : allEntities) {
        if (interests.isInterested(entity->bitmask)) found.push_back(entity);
    }
    return found;
}
