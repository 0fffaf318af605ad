/*
 * Runs the whole game in a test harness and checks what entering a level, panning and switching
 * play on or off do to shared state: the system's entity list, the children of the view, the
 * physics flag and the HUD. The fixture starts the game, loads it and ends the first pan, so its
 * tests begin inside level 1 with play on. A change of level goes in a fixed order that the tests
 * follow: the request swaps the current scene and takes the old bodies away, the end of the pan
 * queues the old entities, and the next logic step removes them.
 */
#include "core/Game.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/DisplayComponent.hpp"
#include "core/components/GameLogicComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/GuardComponent.hpp"
#include "core/components/LayerComponent.hpp"
#include "core/process/DisplayProcess.hpp"
#include "core/process/GameLogic.hpp"
#include "core/process/GuardProcess.hpp"
#include "core/process/HeroProcess.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyRecord.hpp"
#include "data/LevelLoader.hpp"
#include "data/MyLibrary.hpp"
#include "entity/System.hpp"
#include "gui/HUD.hpp"
#include "menu/TransitionManager.hpp"
#include "physics/World.hpp"
#include "platform/Assets.hpp"
#include "platform/Audio.hpp"
#include "platform/Sprite.hpp"

namespace {

using fixture::GameHarness;

// How many of the entity's own processes are of class P.
template <class P>
int processesOf(const Entity& e) {
    // The cast gives null for a process of another class, so a match is a process of P or of a
    // class derived from it.
    return static_cast<int>(std::count_if(e.processes.begin(), e.processes.end(), [](const auto& p) {
        return dynamic_cast<P*>(p.get()) != nullptr;
    }));
}

TEST(Game, ALevelAsksForTheCastleFrom26To50AndForItsParallaxPosition) {
    struct Case {
        int level;
        bool castle;
    };
    // The cases stand on both sides of the edge between 25 and 26. The expected position grows by
    // 532 a level: level 1 gives 532 - 1800 = -1268 and level 26 gives 13832 - 1800 = 12032, whole
    // numbers that a double compares exactly.
    for (const Case c : {Case{1, false}, Case{25, false}, Case{26, true}, Case{50, true}}) {
        SCOPED_TRACE(c.level);
        Scene scene;
        Game::placeBackdrop(scene, c.level);
        EXPECT_EQ(scene.wantsCastleBackground, c.castle);
        EXPECT_EQ(scene.backgroundPos, 532.0 * c.level - 1800);
    }
}

class GameTest : public ::testing::Test {
protected:
    GameTest() : game({.level = 1}) {
        game.start();
        game.load();
        game.finishPan();  // level 1 is entered and its pan has ended
    }
    Game& g() { return *Game::instance; }
    // Counts the entities that carry a rules component. Tests that expect the count to settle
    // after a pan run a logic step first, because removals are queued and applied there.
    std::size_t rulesEntities() const {
        std::size_t n = 0;
        for (const auto& e : Game::system->getAllEntities())
            n += e->getComponent<GameLogicComponent>() ? 1 : 0;
        return n;
    }

    // GoogleTest builds the fixture anew for each test, so the game is started and loaded again
    // each time and entities added by one test do not reach the next.
    GameHarness game;
};

TEST_F(GameTest, BuildsItsLibrarySystemStepperAndHud) {
    // ASSERT ends the test on failure, which is needed here because the next lines go through the
    // pointer.
    ASSERT_NE(Game::library, nullptr);
    EXPECT_EQ(Game::library->symbols.count("Box"), 1u);
    EXPECT_TRUE(Game::library->library.has("ArcherIdle"));
    ASSERT_NE(Game::system, nullptr);
    ASSERT_EQ(Game::system->processes.size(), 5u);
    EXPECT_NE(PhysicsProcess::instance, nullptr);
    EXPECT_NE(DisplayProcess::instance, nullptr);
    EXPECT_NE(Main::logicEntity->components().size(), 0u);
    ASSERT_TRUE(g().hud);
}

// Each process gets exactly the entities whose parts it works on, whatever else they carry.
TEST_F(GameTest, EachEntityOfALevelReachesTheProcessesOfItsParts) {
    // Compares addresses, so it asks for this very process. Static processes are shared by many
    // entities and held as plain pointers, while processesOf looks at the ones an entity owns
    // itself.
    auto hasStatic = [](const Entity& e, const StaticProcess* p) {
        return std::find(e.staticProcesses.begin(), e.staticProcesses.end(), p) != e.staticProcesses.end();
    };
    std::size_t guards = 0, rules = 0, bodies = 0, pictures = 0;
    for (const auto& e : Game::system->getAllEntities()) {
        const bool body = e->getComponent<BodyComponent>() != nullptr;
        // One of the three picture components is enough, while a guard needs a body and a guard
        // component together; the end of this test takes the body away to show that.
        const bool picture = e->getComponent<DisplayComponent>() || e->getComponent<GraphicsComponent>() ||
                             e->getComponent<LayerComponent>();
        const bool guard = body && e->getComponent<GuardComponent>();
        const bool rule = e->getComponent<GameLogicComponent>() != nullptr;
        EXPECT_EQ(hasStatic(*e, PhysicsProcess::instance), body);
        if (body) {
            EXPECT_TRUE(e->getComponent<BodyComponent>()->body->inWorld());
        }
        EXPECT_EQ(hasStatic(*e, DisplayProcess::instance), picture);
        EXPECT_EQ(processesOf<GuardProcess>(*e), guard ? 1 : 0);
        EXPECT_EQ(processesOf<GameLogic>(*e), rule ? 1 : 0);
        EXPECT_EQ(processesOf<HeroProcess>(*e), 0);
        // A bool adds 0 or 1, so these sums count the entities of each kind. The checks after the
        // loop make sure that it did not pass merely because there was nothing to look at.
        guards += guard, rules += rule, bodies += body, pictures += picture;
    }
    EXPECT_EQ(guards, 2u);
    EXPECT_EQ(rules, 1u);
    EXPECT_GT(bodies, 10u);
    EXPECT_GT(pictures, bodies);

    // A guard that loses its body leaves the guards' process; the picture stays shown.
    for (const auto& e : Game::system->getAllEntities()) {
        if (!e->getComponent<GuardComponent>()) continue;
        // The component is taken straight from the entity with no system step in between, so the
        // entity has to leave the processes at once.
        e->removeComponent(*e->getComponent<BodyComponent>());
        EXPECT_EQ(processesOf<GuardProcess>(*e), 0);
        EXPECT_FALSE(hasStatic(*e, PhysicsProcess::instance));
        EXPECT_TRUE(hasStatic(*e, DisplayProcess::instance));
        break;
    }
}

TEST_F(GameTest, EnteringALevelStopsPlayAndStartsItWhenThePanEnds) {
    EXPECT_TRUE(Game::get_running());
    // A request for the level already being played is a full change of level, with a new scene, a
    // new pan and a new set of rules.
    g().transitionToLevel(1);
    EXPECT_EQ(game.analytics.events.back().name, "Start level 1");
    EXPECT_TRUE(game.analytics.events.back().parameters.empty());
    EXPECT_TRUE(Scene::transitionManager->inTransition);
    EXPECT_FALSE(Game::get_running());
    EXPECT_FALSE(PhysicsProcess::simulate);
    ASSERT_TRUE(g().currentDisplay);
    EXPECT_EQ(DisplayProcess::instance->lastDisplay, g().currentDisplay);
    // The scene hangs on top of the view with the HUD above it, without input while it moves.
    const auto& view = Main::view->children();
    // The index below needs this: size() is unsigned, so with fewer than two children size() - 2
    // would wrap round to a huge number.
    ASSERT_GE(view.size(), 2u);
    EXPECT_EQ(view[view.size() - 2], g().currentDisplay->displayEntity);
    EXPECT_EQ(view.back(), g().hud->entity);
    EXPECT_FALSE(g().currentDisplay->container->pointerEnabled);
    EXPECT_EQ(rulesEntities(), 1u);  // the old level's, until the pan ends

    game.finishPan();
    EXPECT_FALSE(Scene::transitionManager->inTransition);
    EXPECT_TRUE(Game::get_running());
    EXPECT_TRUE(PhysicsProcess::simulate);
    // 3/64 s is about 0.047 s, longer than a logic step of 1/30 s, so at least one step falls into
    // it whatever fraction was carried over.
    game.run(3.0 / 64);              // a logic step applies the removals
    EXPECT_EQ(rulesEntities(), 1u);  // the new one
    EXPECT_TRUE(g().hud->container->pointerEnabled);
    EXPECT_TRUE(g().currentDisplay->container->pointerEnabled);
    EXPECT_FALSE(g().oldEntities);
}

TEST_F(GameTest, ARequestDuringAPanChangesNothing) {
    g().transitionToLevel(1);
    // These are noted after the first request. A second request that got through would log another
    // event, replace the scene and add more entities.
    const auto events = game.analytics.events.size();
    const auto scene = g().currentDisplay;
    const auto entities = Game::system->getAllEntities().size();
    g().transitionToLevel(1);
    EXPECT_EQ(game.analytics.events.size(), events);
    EXPECT_EQ(g().currentDisplay, scene);
    EXPECT_EQ(Game::system->getAllEntities().size(), entities);
    game.finishPan();
    game.run(3.0 / 64);
    EXPECT_EQ(rulesEntities(), 1u);  // one pan completed, one rules entity
}

TEST_F(GameTest, TheNextLevelDropsTheOldOneAfterItsPanLastAddedFirst) {
    // An item with a body, as the level loader would add it.
    phys::World world({0, 300});
    // The body belongs to a world local to this test, declared first so that it outlives this
    // handle to the item.
    auto item = std::make_shared<Entity>();
    item->addComponent(std::make_shared<BodyComponent>(world.createBody({})));
    Game::system->addEntity(item);
    // A copy, not a reference: the system's own list changes below, and the shared pointers in the
    // copy keep the old entities alive so that their system pointer can still be read after the
    // removal.
    const auto old = Game::system->getAllEntities();
    const auto oldScene = g().currentDisplay;
    ASSERT_EQ(old.back(), item);
    ASSERT_GE(old.size(), 3u);  // the scene, level 1's entities, the rules, the item

    // Leaving through the menu first: play stops, the level stays.
    Game::set_running(false);
    PhysicsProcess::set_simulate(false);
    game.run(0.5);
    EXPECT_EQ(Game::system->getAllEntities(), old);

    g().transitionToLevel(1);
    EXPECT_EQ(item->getComponent<BodyComponent>(), nullptr);  // bodies leave at once
    ASSERT_TRUE(g().oldEntities);
    EXPECT_EQ(*g().oldEntities, old);
    EXPECT_NE(g().currentDisplay, oldScene);
    // Both scenes hang in the view until the removal after the pan, the HUD above them.
    EXPECT_EQ(oldScene->displayEntity->parent(), Main::view.get());
    EXPECT_EQ(Main::view->children().back(), g().hud->entity);

    game.finishPan();  // the pan completes after the last frame's steps
    const auto& queued = Game::system->entitiesToRemove;
    // Compares the queue with the old list read backwards, in length as well as in content. The
    // scene was added first and the item last, so the item has to leave first and the scene last,
    // after everything that hangs in it.
    EXPECT_TRUE(std::equal(queued.begin(), queued.end(), old.rbegin(), old.rend()));
    EXPECT_EQ(oldScene->displayEntity->parent(), Main::view.get());
    game.run(3.0 / 64);  // the next logic step applies them
    for (const auto& e : old) EXPECT_EQ(e->system, nullptr);
    // With the old entities gone, the new scene stands first in the list, which shows that it was
    // added before the rest of its level.
    EXPECT_EQ(Game::system->getAllEntities().front()->getComponent<DisplayComponent>(), g().currentDisplay);
    EXPECT_EQ(oldScene->displayEntity->parent(), nullptr);
    EXPECT_EQ(rulesEntities(), 1u);
}

TEST_F(GameTest, SwitchingPlayOffSilencesTheRollingBarrelsAndOnStartsNone) {
    auto barrel = std::make_shared<BodyComponent>(PhysicsProcess::space->createBody({}));
    barrel->isSideBarrel = true;
    auto entity = std::make_shared<Entity>();
    entity->addComponent(barrel);
    Game::system->addEntity(entity);
    BodyRecord& record = bodyRecord(*barrel->body);
    record.rollingSound = Main::audio->loop(Main::pack->sound("sound/SFX/ZUB2 - Barrel Rotating FX"), 1);
    // A second handle to the loop. Stopping play clears the record's pointer, and only this copy
    // can still show that the sound was ended and not just let go.
    const auto rolling = record.rollingSound;
    Game::set_running(false);
    EXPECT_TRUE(rolling->complete.get());
    EXPECT_EQ(record.rollingSound, nullptr);
    const auto started = game.audio.started().size();
    Game::set_running(true);
    EXPECT_EQ(game.audio.started().size(), started);
    EXPECT_EQ(record.rollingSound, nullptr);
}

}  // namespace
