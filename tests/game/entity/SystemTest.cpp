/*
 * Exercises how the system matches processes to entities by component bits, and in which order it
 * runs, adds and removes them. Test components carry nothing but a bit, and test processes write
 * what happens to them into a shared journal, which the tests compare with an expected sequence.
 * Adding an entity or changing its components triggers matching; run() then walks the priorities
 * from 0 upwards, and queued removals take effect between priorities. Tests hook into a running
 * step through onRun, which the guard and rules processes call.
 */
#include "entity/System.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entity/Entity.hpp"
#include "entity/interests/Interests.hpp"

namespace {

// A component that is only its bit. Each bit value makes a separate type, so the components can be
// told apart by mask as well as by getComponent().
template <std::int32_t Bit>
struct Bits : IComponent {
    std::int32_t getBit() const override { return Bit; }
};
using Body = Bits<64>;
using Graphics = Bits<4>;
using Guard = Bits<8>;
using Rules = Bits<2>;

// Global because the system creates the process objects itself, which leaves the tests no chance
// to hand them a log.
std::vector<std::string> journal;
// Lets a test give one process instance something to do during its run.
std::function<void(Entity&)> onRun;

// Priority 3. Static processes exist once and are told of entities that come and go. The digit in
// the entry says whether the entity had a Body at that moment, 1 for yes.
struct PhysicsLike : StaticProcess {
    PhysicsLike() : StaticProcess(3) {}
    void addEntity(Entity& e) override {
        StaticProcess::addEntity(e);
        journal.push_back("physics+" + std::to_string(e.getComponent<Body>() != nullptr));
    }
    void removeEntity(Entity& e) override {
        StaticProcess::removeEntity(e);
        // Departing static processes still find the component.
        journal.push_back("physics-" + std::to_string(e.getComponent<Body>() != nullptr));
    }
    void run() override { journal.push_back("physics run"); }
};

// Priority 4. It does not log its runs, so a step's journal never shows it running.
struct DisplayLike : StaticProcess {
    DisplayLike() : StaticProcess(4) {}
    void addEntity(Entity& e) override {
        StaticProcess::addEntity(e);
        journal.push_back("display+");
    }
    void removeEntity(Entity& e) override {
        StaticProcess::removeEntity(e);
        journal.push_back("display-");
    }
};

// Priority 0, one object per matching entity. The running number in the name follows the order of
// creation, so the journal shows which of several guards ran.
struct GuardLike : Process {
    explicit GuardLike(Entity& e) : Process(&e, 0) {
        name = "guard" + std::to_string(count++);
        journal.push_back("new " + name);
    }
    void run() override {
        // Written before the hook, so that whatever the hook causes follows this entry in the
        // journal. The hook comes last because it may remove the match that keeps this process
        // attached; no member is used after it.
        journal.push_back(name);
        if (onRun) onRun(*entity);
    }
    std::string name;
    static inline int count = 0;
};

// Priority 1, between guards and heroes; it has the same hook as the guards.
struct RulesLike : Process {
    explicit RulesLike(Entity& e) : Process(&e, 1) { journal.push_back("new rules"); }
    void run() override {
        journal.push_back("rules");
        if (onRun) onRun(*entity);
    }
};

// Priority 2, used to see whether a process made at priority 1 still runs in the same step.
struct HeroLike : Process {
    explicit HeroLike(Entity& e) : Process(&e, 2) {}
    void run() override { journal.push_back("hero"); }
};

class SystemTest : public ::testing::Test {
protected:
    SystemTest() {
        // Journal, hook and counter outlive a test, so they are reset here; the expected names all
        // start from guard0.
        journal.clear();
        onRun = nullptr;
        GuardLike::count = 0;
        // The order matters: tests reach the physics process as static instance 0 and the display
        // as instance 1. The display's mask 37 is 32 + 4 + 1 and so includes Graphics, while the
        // guard's 72 is 64 + 8, Body and Guard together.
        system.registerStaticProcess<PhysicsLike>(Interests::any(64));
        system.registerStaticProcess<DisplayLike>(Interests::any(37));
        system.registerProcess<RulesLike>(Interests::any(2));
        system.registerProcess<GuardLike>(Interests::all(72));
        system.registerProcess<HeroLike>(Interests::any(16));
    }
    // Hooks refer to local variables of the test body, which are gone by now.
    ~SystemTest() override { onRun = nullptr; }

    // Components go in before the entity joins the system, so matching sees the complete set at
    // once.
    std::shared_ptr<Entity> add(std::vector<std::shared_ptr<IComponent>> components) {
        auto e = std::make_shared<Entity>();
        for (auto& c : components) e->addComponent(c);
        system.addEntity(e);
        return e;
    }
    // Returns only what this step logged, without the entries from setting up.
    std::vector<std::string> step() {
        journal.clear();
        system.run();
        return journal;
    }

    System system;
};

using Log = std::vector<std::string>;

TEST(Interests, MatchAllOrAnyBitsOfTheMask) {
    struct Case {
        std::int32_t mask, bits;
        bool all, any;
    };
    // An empty mask counts as fully matched, since no bit can be lacking, but never as partly
    // matched, since no bit can be shared. For 72 = 64 + 8, the bits 8 satisfy "any" but not
    // "all"; for 37 = 32 + 4 + 1, the bits 64 satisfy neither.
    const Case cases[] = {
        {0, 0, true, false},          {0, 127, true, false}, {72, 8, false, true},   {72, 72, true, true},
        {72, 64 | 8 | 1, true, true}, {37, 32, false, true}, {37, 64, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask) + " bits " + std::to_string(c.bits));
        EXPECT_EQ(Interests::all(c.mask).isInterested(c.bits), c.all);
        EXPECT_EQ(Interests::any(c.mask).isInterested(c.bits), c.any);
    }
}

TEST_F(SystemTest, StaticProcessesHearOfAnEntityBeforeItsOwnProcessesExist) {
    add({std::make_shared<Graphics>(), std::make_shared<Guard>(), std::make_shared<Body>()});
    EXPECT_EQ(journal, (Log{"physics+1", "display+", "new guard0"}));
}

TEST_F(SystemTest, RemovingTheBodyLeavesOnlyTheProcessesThatNeedIt) {
    auto body = std::make_shared<Body>();
    auto e = add({std::make_shared<Graphics>(), std::make_shared<Guard>(), body});
    journal.clear();
    e->removeComponent(*body);
    EXPECT_EQ(journal, (Log{"physics-1"}));  // told while the body is still filed
    // 4 + 8 + 64 = 76 loses the body's 64. The guard process goes, as it needs both bits, and the
    // display stays because of Graphics.
    EXPECT_EQ(e->bitmask, 4 | 8);
    EXPECT_EQ(e->getComponent<Body>(), nullptr);
    EXPECT_TRUE(e->processes.empty());
    ASSERT_EQ(e->staticProcesses.size(), 1u);
    EXPECT_EQ(e->staticProcesses[0], system.staticProcessInstances[1].get());
    // processes holds the head of one list per priority; an empty list has a null head.
    EXPECT_EQ(system.processes[0], nullptr);
}

TEST_F(SystemTest, AReplacedComponentKeepsTheBitAndMakesNoSecondProcess) {
    auto e = add({std::make_shared<Guard>(), std::make_shared<Body>()});
    auto second = std::make_shared<Body>();
    // Filed under the same type, the new body takes the old one's place. The bits stay at 72, so
    // the existing matches remain valid.
    e->addComponent(second);
    EXPECT_EQ(e->bitmask, 72);
    EXPECT_EQ(e->getComponent<Body>(), second);
    EXPECT_EQ(e->processes.size(), 1u);
    EXPECT_EQ(e->staticProcesses.size(), 1u);
}

TEST_F(SystemTest, TheGuardProcessNeedsBothBitsAndGoesWithEither) {
    // Both rounds use the same system. The entity of the first round stays in it but has lost its
    // guard process, so the list of priority 0 is empty again for the second.
    for (bool dropGuard : {true, false}) {
        SCOPED_TRACE(dropGuard ? "guard removed" : "body removed");
        auto guard = std::make_shared<Guard>();
        auto body = std::make_shared<Body>();
        auto e = add({guard});
        EXPECT_TRUE(e->processes.empty());
        e->addComponent(body);
        ASSERT_EQ(e->processes.size(), 1u);
        EXPECT_NE(dynamic_cast<GuardLike*>(e->processes[0].get()), nullptr);
        if (dropGuard) {
            e->removeComponent(*guard);
        } else {
            e->removeComponent(*body);
        }
        EXPECT_TRUE(e->processes.empty());
        EXPECT_EQ(system.processes[0], nullptr);
    }
}

TEST_F(SystemTest, ComponentsChangedWithoutNotifyLeaveProcessesAlone) {
    auto e = add({std::make_shared<Guard>()});
    // With notification off, the component is filed and its bit set, but no matching takes place,
    // so even a complete guard gets no process.
    e->addComponent(std::make_shared<Body>(), false);
    EXPECT_TRUE(e->processes.empty());
    EXPECT_EQ(e->bitmask, 72);
}

TEST_F(SystemTest, ComponentsCanBeFiledUnderANamedClass) {
    auto e = std::make_shared<Entity>();
    auto body = std::make_shared<Body>();
    // The class given here is the key for filing, so a lookup by the component's real type finds
    // nothing, and removal has to name the same class.
    e->addComponent(body, true, std::type_index(typeid(Graphics)));
    EXPECT_EQ(e->getComponent<Body>(), nullptr);
    EXPECT_EQ(e->components.count(std::type_index(typeid(Graphics))), 1u);
    e->removeComponent(*body, true, std::type_index(typeid(Graphics)));
    EXPECT_TRUE(e->components.empty());
    EXPECT_EQ(e->bitmask, 0);
}

TEST_F(SystemTest, RemovingAComponentTheEntityLacksChangesNothing) {
    auto e = add({std::make_shared<Guard>()});
    // This Body was never added. Its bit 64 must not be taken out of a mask that does not hold it,
    // nor may the Guard be touched.
    e->removeComponent(Body());
    EXPECT_EQ(e->bitmask, 8);
}

TEST_F(SystemTest, StepRunsPrioritiesInOrderAndTheNewestProcessFirst) {
    add({std::make_shared<Guard>(), std::make_shared<Body>()});  // A
    add({std::make_shared<Rules>()});
    add({std::make_shared<Guard>(), std::make_shared<Body>()});  // B
    add({std::make_shared<Guard>(), std::make_shared<Body>()});  // C
    // Guards share priority 0 and run from newest to oldest; rules follow at priority 1 although
    // they were added between the guards, and physics comes at 3.
    EXPECT_EQ(step(), (Log{"guard2", "guard1", "guard0", "rules", "physics run"}));
}

TEST_F(SystemTest, AProcessDroppingItsOwnMatchEndsTheWalkOfItsPriority) {
    // Kept so that the hook can recognise the second entity by its body.
    std::vector<std::shared_ptr<Body>> bodies;
    for (int i = 0; i < 3; ++i) {
        bodies.push_back(std::make_shared<Body>());
        add({std::make_shared<Guard>(), bodies.back()});
    }
    onRun = [&](Entity& e) {
        if (e.getComponent<Body>() == bodies[1]) e.removeComponent(*bodies[1]);
    };
    // guard1 (B) removes its body: guard0 (A) waits for the next step, the later priorities run.
    EXPECT_EQ(step(), (Log{"guard2", "guard1", "physics-1", "physics run"}));
    // With guard1 gone from the list, the walk reaches guard0 again.
    EXPECT_EQ(step(), (Log{"guard2", "guard0", "physics run"}));
}

TEST_F(SystemTest, AProcessRemovedByAnotherOfItsListIsSkippedCleanly) {
    std::vector<std::shared_ptr<Body>> bodies;
    std::vector<std::shared_ptr<Entity>> entities;
    for (int i = 0; i < 3; ++i) {
        bodies.push_back(std::make_shared<Body>());
        entities.push_back(add({std::make_shared<Guard>(), bodies.back()}));
    }
    // guard2 is the newest and runs first; it removes the body of the second entity, whose process
    // would have been next. The walk must carry on with guard0 in the same step. The
    // getComponent() check makes the removal happen only once.
    onRun = [&](Entity& e) {
        if (&e == entities[2].get() && entities[1]->getComponent<Body>()) {
            entities[1]->removeComponent(*bodies[1]);
        }
    };
    EXPECT_EQ(step(), (Log{"guard2", "physics-1", "guard0", "physics run"}));
}

TEST_F(SystemTest, ARemovalQueuedDuringARunWaitsForTheEndOfItsPriority) {
    auto first = add({std::make_shared<Guard>(), std::make_shared<Body>()});
    auto second = add({std::make_shared<Guard>(), std::make_shared<Body>()});
    onRun = [&](Entity& e) {
        // guard1 asks for its own entity's removal but stays linked, so the walk still reaches
        // guard0. Physics hears of the removal before its own run at priority 3.
        if (&e == second.get()) system.removeEntity(e);
    };
    EXPECT_EQ(step(), (Log{"guard1", "guard0", "physics-1", "physics run"}));
    EXPECT_EQ(second->system, nullptr);
    EXPECT_TRUE(second->processes.empty());
    EXPECT_TRUE(second->staticProcesses.empty());
    EXPECT_EQ(second->bitmask, 72);  // keeps its components
    EXPECT_EQ(system.getAllEntities(), (std::vector<std::shared_ptr<Entity>>{first}));
}

TEST_F(SystemTest, ARemovalRequestedBetweenStepsTakesEffectAfterPriorityZero) {
    auto guard = add({std::make_shared<Guard>(), std::make_shared<Body>()});
    auto rules = add({std::make_shared<Rules>()});
    // The queue is worked off once priority 0 has run. So guard0 still gets a last run, while the
    // rules process, at priority 1, gets none.
    system.removeEntity(*rules);
    system.removeEntity(*guard);
    system.removeEntity(*rules);  // queued twice, removed once
    EXPECT_EQ(step(), (Log{"guard0", "physics-1", "physics run"}));
    EXPECT_TRUE(system.allEntities.empty());
    EXPECT_TRUE(system.entitiesToRemove.empty());
    EXPECT_EQ(step(), (Log{"physics run"}));
}

TEST_F(SystemTest, AProcessMadeDuringAStepRunsInItWhenItsPriorityIsStillAhead) {
    auto rulesEntity = add({std::make_shared<Rules>()});
    bool made = false;
    onRun = [&](Entity& e) {
        if (made) return;
        // Set before anything is added, so that processes made here do not add more when their own
        // hook runs.
        made = true;
        if (&e == rulesEntity.get()) {
            // From priority 1: a hero process (2) runs this step, a guard process (0) next step.
            auto hero = std::make_shared<Entity>();
            hero->addComponent(std::make_shared<Bits<16>>());
            system.addEntity(hero);
            add({std::make_shared<Guard>(), std::make_shared<Body>()});
        }
    };
    EXPECT_EQ(step(), (Log{"rules", "physics+1", "new guard0", "hero", "physics run"}));
    EXPECT_EQ(step(), (Log{"guard0", "rules", "hero", "physics run"}));
}

TEST_F(SystemTest, AProcessOfTheSamePriorityMadeDuringTheWalkFirstRunsNextStep) {
    add({std::make_shared<Guard>(), std::make_shared<Body>()});
    bool made = false;
    onRun = [&](Entity&) {
        if (made) return;
        made = true;
        // A new process goes to the head of its list, which the walk has already passed. In the
        // next step it therefore runs before guard0.
        add({std::make_shared<Guard>(), std::make_shared<Body>()});
    };
    EXPECT_EQ(step(), (Log{"guard0", "physics+1", "new guard1", "physics run"}));
    EXPECT_EQ(step(), (Log{"guard1", "guard0", "physics run"}));
}

TEST_F(SystemTest, AllEntitiesIsASnapshot) {
    auto a = add({std::make_shared<Graphics>()});
    auto b = add({std::make_shared<Rules>()});
    const auto before = system.getAllEntities();
    system.removeEntity(*a);
    system.removeEntity(*b);
    // Removals are only queued until a step runs; without it both entities would still be listed.
    system.run();
    EXPECT_EQ(before, (std::vector<std::shared_ptr<Entity>>{a, b}));
    EXPECT_TRUE(system.getAllEntities().empty());
}

TEST_F(SystemTest, EntitiesByInterestsKeepTheOrderOfAddition) {
    auto a = add({std::make_shared<Body>()});
    add({std::make_shared<Graphics>()});
    auto c = add({std::make_shared<Guard>(), std::make_shared<Body>()});
    EXPECT_EQ(system.getEntitiesByInterests(Interests::all(64)),
              (std::vector<std::shared_ptr<Entity>>{a, c}));
}

// This order is the opposite of adding a whole entity, where the static processes hear first. Code
// that reacts to a component added later cannot count on static processes knowing the entity yet.
TEST_F(SystemTest, ReMatchingTellsPerEntityProcessesBeforeStaticOnes) {
    auto e = add({std::make_shared<Guard>()});
    journal.clear();
    e->addComponent(std::make_shared<Body>());
    EXPECT_EQ(journal, (Log{"new guard0", "physics+1"}));
}

TEST_F(SystemTest, ABrokenListIsReported) {
    auto a = add({std::make_shared<Guard>(), std::make_shared<Body>()});
    auto b = add({std::make_shared<Guard>(), std::make_shared<Body>()});
    // The newest process is the head, and the second entity gives it a successor whose back link
    // can be broken.
    Process* head = system.processes[0];
    ASSERT_NE(head->next, nullptr);
    head->next->prev = nullptr;  // break the back link
    try {
        // The process taken out belongs to the physics priority, while the damage is in the list
        // of priority 0: the consistency check reaches beyond the list being changed.
        system.removeProcess(*system.staticProcessInstances[0]);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Error: processes are not consistent");
    }
}

TEST_F(SystemTest, RemovingAnUnlinkedProcessIsReported) {
    Entity free;
    // Built directly, not by the system, so it is in no list.
    GuardLike stray(free);
    EXPECT_THROW(system.removeProcess(stray), std::runtime_error);
}

}  // namespace
