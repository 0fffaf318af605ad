/*
 * Checks the rules of the physics phase: what a tap removes, when treasure counts as being on the
 * ground, when the level is won and handed over to the hero, and where the hint points. The first
 * half loads small layouts into a bare system and advances it step by step; the second half plays
 * the whole game with presses on the stage. In both, a tap takes bodies away at once while
 * entities leave in a later system step, and the hand-over shows as PhysicsProcess::simulate
 * turning false. Play, physics and view settings are global, so the order in which a test sets
 * them matters.
 */
#include "core/process/GameLogic.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "RulesFixture.hpp"
#include "core/SpriteSyncer.hpp"
#include "data/PointHelp.hpp"
#include "gui/HUD.hpp"
#include "physics/Body.hpp"
#include "physics/Joint.hpp"
#include "platform/Sprite.hpp"

namespace {

using O = ObjectType;

LayoutLayer layerOf(int index, std::vector<LayoutItem> items) {
    return {index, 1, std::move(items)};
}

// Two ground tiles whose tops form a floor at y 300 from x 250 to 450.
std::vector<LayoutItem> floorTiles() {
    // The centres are 100 apart and the floor runs from 250 to 450, so the tiles meet at x 350
    // without a gap.
    return {placed(O::Ground, "GroundTile1", 300, 350), placed(O::Ground, "GroundTile1", 400, 350)};
}

// The floor goes in first and the given items keep their order behind it, which matters to tests
// that depend on the order of the layout.
SceneLayout withFloor(std::vector<LayoutItem> items) {
    std::vector<LayoutItem> all = floorTiles();
    all.insert(all.end(), items.begin(), items.end());
    return {{layerOf(0, all)}};
}

class GameLogicTest : public RulesFixture {
protected:
    // Needs started rules, since front() must not be called on an empty list. The cast to a
    // reference throws if the first process is of another class.
    GameLogic& logic() { return dynamic_cast<GameLogic&>(*rules->processes.front()); }
    GameLogicComponent& state() { return *rules->getComponent<GameLogicComponent>(); }

    // Builds a label such as "Box@160" from the graphic's name and the rounded x of its sprite,
    // which stays readable after the body is gone.
    static std::string id(const Entity& e) {
        const auto gfx = e.getComponent<GraphicsComponent>();
        return gfx->name + "@" + std::to_string(std::lround(gfx->mc->sprite()->x.get()));
    }
    // The items that have lost their body, as "name@x", sorted.
    std::vector<std::string> bodiless() const {
        // A removed item can stay in the system while its clip plays, so it is the missing body
        // that marks it. Sorting makes the result independent of the order of the entities.
        std::vector<std::string> out;
        for (const auto& e : system.getAllEntities())
            if (e->getComponent<GraphicsComponent>() && !e->getComponent<BodyComponent>())
                out.push_back(id(*e));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::shared_ptr<Entity> item(const std::string& name, double x) const {
        // Both sides are rounded, so a small drift of the sprite does not spoil the match. The
        // first match wins, and null means there is none.
        for (const auto& e : withGraphic(name))
            if (std::lround(e->getComponent<GraphicsComponent>()->mc->sprite()->x.get()) == std::lround(x))
                return e;
        return nullptr;
    }
    std::shared_ptr<Entity> heroEntity() const {
        for (const auto& e : system.getAllEntities())
            if (e->getComponent<HeroComponent>()) return e;
        return nullptr;
    }
    // Steps with rules on until the world is handed over; the number of steps, or -1.
    int stepUntilHandOver(int maxSteps) {
        // The count starts at 1, so the result is the number of steps taken, including the one in
        // which physics was switched off.
        for (int i = 1; i <= maxSteps; ++i) {
            step();
            if (!PhysicsProcess::simulate) return i;
        }
        return -1;
    }
};

// One tap and the items that must lose their body through it. With stepping false, physics is
// switched off before the tap and nothing may be removed.
struct TapCase {
    const char* what;
    phys::Vec2 at;
    std::vector<std::string> removed;  // items that lose their body, sorted
    bool stepping = true;
};

TEST_F(GameLogicTest, ATapRemovesWoodenNailsElseOneRemovableObject) {
    // The boxes stand 100 apart in one row, each with its own set of nails, so every tap concerns
    // one group only.
    const SceneLayout layout = withFloor({
        placed(O::Removable, "Box", 60, 100),
        placed(O::MetalNail, "MetalNail", 60, 100),
        placed(O::Removable, "Box", 160, 100),
        placed(O::WoodenNail, "WoodenNail", 160, 100),
        placed(O::Removable, "Box", 260, 100),
        placed(O::WoodenNail, "WoodenNail", 260, 100),
        placed(O::WoodenNail, "WoodenNail", 260, 100),
        placed(O::Removable, "Box", 360, 100),
        placed(O::WoodenNail, "WoodenNail", 360, 100),
        placed(O::MetalNail, "MetalNail", 360, 100),
        placed(O::Removable, "Box", 460, 100),
        placed(O::Collectible, "Fruit", 540, 100),
        placed(O::Guard, "DeathKnightIdle", 100, 200),
        placed(O::Trampoline, "Trampoline", 520, 300),
    });
    // The same box answers differently by position: a tap at 160, 100 meets the nail and removes
    // only that, while 180, 120 is 20 to the side and 20 lower, misses the nail and takes the box
    // together with it.
    const TapCase cases[] = {
        {"a metal nail over a box", {60, 100}, {}},
        {"a wooden nail over a box", {160, 100}, {"WoodenNail@160"}},
        {"two wooden nails at once", {260, 100}, {"WoodenNail@260", "WoodenNail@260"}},
        {"a wooden and a metal nail", {360, 100}, {"WoodenNail@360"}},
        {"a free box", {460, 100}, {"Box@460"}},
        {"a pinned box beside its nail", {180, 120}, {"Box@160", "WoodenNail@160"}},
        {"treasure", {540, 104}, {}},
        {"a guard", {105, 260}, {}},
        {"ground", {300, 320}, {}},
        {"a trampoline", {520, 290}, {}},
        {"empty space", {580, 20}, {}},
        {"a wooden nail while physics stands still", {160, 100}, {}, false},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears everything but the scene, which the next layout is loaded into. Removals are
        // queued until the run below, so the loop does not change the list it walks through.
        for (auto& e : system.getAllEntities())
            if (!e->getComponent<DisplayComponent>()) system.removeEntity(*e);
        system.run();
        load(layout);
        startRules();
        PhysicsProcess::set_simulate(c.stepping);
        // Half a second passes between the start of the rules and the tap, so that a new lastClick
        // can be told from the old one.
        frames(0.5);
        const auto sounds = harness.audio().started().size();
        const double before = state().lastClick;

        tap(c.at.x, c.at.y);

        EXPECT_EQ(bodiless(), c.removed);
        const bool removed = !c.removed.empty();
        // A tap that removes something plays two sounds, the tap and then one disappearance, even
        // when two nails go at once. A tap that removes nothing is silent.
        EXPECT_EQ(harness.audio().started().size() - sounds, removed ? 2u : 0u);
        if (removed) {
            EXPECT_EQ(harness.audio().started().end()[-2].sound, "sound/SFX/ZUB2 - TAP SCREEN");
            EXPECT_EQ(harness.audio().started().back().sound, "sound/SFX/ZUB2 - Object Disappear");
        }
        // Only a tap that removed something moves this time on; a miss leaves the wait for the
        // hint running.
        EXPECT_DOUBLE_EQ(state().lastClick, removed ? harness.engine().time() : before);
        // The position of a tap is recorded even when it removes nothing, provided that physics is
        // stepping.
        if (c.stepping) {
            EXPECT_DOUBLE_EQ(PointHelp::x, c.at.x);
            EXPECT_DOUBLE_EQ(PointHelp::y, c.at.y);
        }
        // The flag is static, so it is switched on again for the next case and for later tests.
        PhysicsProcess::set_simulate(true);
    }
}

TEST_F(GameLogicTest, AnObjectTakesItsNailsAlongWhenTheyHoldNothingElse) {
    load(withFloor({
        placed(O::Removable, "Box", 100, 100), placed(O::MetalNail, "MetalNail", 100, 120),
        placed(O::Removable, "Box", 250, 100), placed(O::WoodenNail, "WoodenNail", 250, 120),
        placed(O::Removable, "Box", 400, 100), placed(O::Removable, "Box", 440, 100),
        placed(O::WoodenNail, "WoodenNail", 420, 100),  // pins both
    }));
    startRules();
    const auto metal = item("MetalNail", 100), wooden = item("WoodenNail", 250),
               shared = item("WoodenNail", 420);
    const auto left = item("Box", 400), right = item("Box", 440);
    // The nail between the boxes holds one joint for each of them.
    ASSERT_EQ(shared->getComponent<BodyComponent>()->constraints.size(), 2u);
    // Keeps the component alive after the entity has lost it, so that the joints of the body can
    // still be read below.
    const auto leftBody = left->getComponent<BodyComponent>();

    tap(80, 80);   // beside the metal nail's square
    tap(230, 80);  // beside the wooden one's
    tap(380, 80);  // the left of the two boxes sharing a nail
    // The shared nail is missing from this list because it still holds the right box. The other
    // two nails held nothing but the box that was tapped and go with it.
    EXPECT_EQ(bodiless(),
              (std::vector<std::string>{"Box@100", "Box@250", "Box@400", "MetalNail@100", "WoodenNail@250"}));
    EXPECT_EQ(played("TAP SCREEN"), 3u);
    EXPECT_TRUE(leftBody->body->joints().empty());
    // The joint to the removed box has left the nail's own list too; the one that remains is still
    // in the world and leads to the right box.
    const auto& kept = shared->getComponent<BodyComponent>()->constraints;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0]->inWorld());
    EXPECT_EQ(kept[0]->bodyB(), right->getComponent<BodyComponent>()->body.get());
    EXPECT_FALSE(clipOf(wooden)->paused);  // its clip plays on

    system.run();  // the metal nail vanishes at once; clips still play
    EXPECT_FALSE(inSystem(metal));
    EXPECT_TRUE(inSystem(wooden));
    EXPECT_TRUE(inSystem(left));
    // Long enough for the clips of the wooden nail and the box to reach their end, after which the
    // next system step lets the entities go.
    frames(0.2);
    system.run();
    EXPECT_FALSE(inSystem(wooden));
    EXPECT_FALSE(inSystem(left));
    EXPECT_TRUE(clipOf(wooden)->paused);
    EXPECT_DOUBLE_EQ(clipOf(wooden)->position(), clipOf(wooden)->duration());
    EXPECT_TRUE(inSystem(shared));
    EXPECT_TRUE(inSystem(right));
}

TEST_F(GameLogicTest, TapsEndWithTheRulesProcess) {
    load(withFloor({placed(O::Removable, "Box", 160, 100), placed(O::WoodenNail, "WoodenNail", 160, 100)}));
    startRules();
    // Presses arrive from outside the system's steps, so the rules have to stop listening when
    // they leave; a listener left behind would still take the nail out.
    system.removeEntity(*rules);
    system.run();
    tap(160, 100);
    EXPECT_TRUE(bodiless().empty());
    EXPECT_EQ(played("TAP SCREEN"), 0u);
}

struct GroundCase {
    const char* what;
    std::vector<LayoutItem> items;
    bool onGround;
};

TEST_F(GameLogicTest, TreasureRestsOnGroundDirectlyOrOnOtherTreasureOnly) {
    // With play stopped the rules cannot win and bring in the hero while the world steps; the
    // question about the ground is put to them directly below.
    Game::set_running(false);
    // Treasure counts when it touches ground or other treasure that does, so fruit on a chest
    // passes and fruit on a box fails. One piece that fails is enough for a no. No treasure at all
    // gives yes, which is how a level can still end after its treasure has been lost.
    const GroundCase cases[] = {
        {"no treasure at all", {}, true},
        {"fruit on the ground", {placed(O::Collectible, "Fruit", 280, 282)}, true},
        {"fruit on a chest on the ground",
         {placed(O::Collectible, "TreasureChestOpened", 400, 272), placed(O::Collectible, "Fruit", 400, 236)},
         true},
        {"fruit on a box on the ground",
         {placed(O::Removable, "Box", 330, 270), placed(O::Collectible, "Fruit", 330, 232)},
         false},
        {"one on the ground, one on a box",
         {placed(O::Collectible, "Fruit", 280, 282), placed(O::Removable, "Box", 400, 270),
          placed(O::Collectible, "Fruit", 400, 232)},
         false},
        {"fruit in the air",
         {placed(O::Collectible, "Fruit", 280, 282), placed(O::Collectible, "Fruit", 100, 100)},
         false},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& e : system.getAllEntities())
            if (!e->getComponent<DisplayComponent>()) system.removeEntity(*e);
        system.run();
        load(withFloor(c.items));
        startRules();
        for (int i = 0; i < 20; ++i) step();  // long enough to land, too short to fall off the world
        EXPECT_EQ(logic().allCollectiblesOnGround(), c.onGround);
    }
}

TEST_F(GameLogicTest, WithAllGuardsHitAndTreasureDownTheLevelWaitsForTheWorldToSettle) {
    // A box bouncing on a trampoline keeps the world awake.
    load(withFloor({placed(O::Collectible, "Fruit", 280, 282), placed(O::Removable, "Box", 420, 200), [] {
                        LayoutItem t = placed(O::Trampoline, "Trampoline", 420, 300);
                        t.powerY = "300";
                        return t;
                    }()}));
    startRules();
    const auto fruit = firstWithGraphic("Fruit");
    // -1 stands for a win that does not hold; otherwise timeFinished is the engine time of the
    // step at which it began to hold. This layout has no guards, so only the treasure decides.
    int held = 0;
    for (; held < 60 && state().timeFinished == -1; ++held) step();
    ASSERT_NE(state().timeFinished, -1);
    EXPECT_DOUBLE_EQ(state().timeFinished, harness.engine().time());

    // Lifted off the ground for a moment, the fruit restarts the count.
    bodyOf(fruit).setTransform(bodyOf(fruit).position() + phys::Vec2{0, -40}, 0);
    bodyOf(fruit).setVelocity({0, 0});
    step();
    step();
    EXPECT_EQ(state().timeFinished, -1);
    for (int i = 0; i < 60 && state().timeFinished == -1; ++i) step();
    ASSERT_NE(state().timeFinished, -1);
    const double since = state().timeFinished;

    const int steps = stepUntilHandOver(200);
    ASSERT_GT(steps, 0);
    // The box is still bouncing, so it was the delay that ended the level and not a world at rest.
    EXPECT_FALSE(physics->allSleep());
    // The two checks pin the hand-over to the first step past the delay: now the delay is
    // exceeded, but one step of 1/30 s earlier it was not. The 1e-9 allows for rounding.
    EXPECT_GT(harness.engine().time() - since, GameLogic::winDelay);
    EXPECT_LE(harness.engine().time() - 1.0 / 30 - since, GameLogic::winDelay + 1e-9);

    // The hand-over: the rules leave, the hero comes with the treasure, which stops following.
    EXPECT_FALSE(inSystem(rules));
    EXPECT_TRUE(Game::get_running());
    const auto hero = heroEntity();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getComponent<HeroComponent>()->collectEntities,
              (std::vector<std::shared_ptr<Entity>>{fruit}));
    EXPECT_EQ(fruit->getComponent<GraphicsComponent>()->mc->get<SpriteSyncer>(), nullptr);
    EXPECT_NE(firstWithGraphic("Box")->getComponent<GraphicsComponent>()->mc->get<SpriteSyncer>(), nullptr);
    EXPECT_TRUE(hasBody(fruit));  // bodies stay where they are
}

TEST_F(GameLogicTest, ASettledWorldIsHandedOverOnTheFirstStepTheWinHolds) {
    load(withFloor({placed(O::Collectible, "Fruit", 280, 282)}));
    // With play off the world can come to rest without being handed over, so the rules first meet
    // it when everything already sleeps.
    Game::set_running(false);
    for (int i = 0; i < 300 && !physics->allSleep(); ++i) step();
    ASSERT_TRUE(physics->allSleep());
    Game::set_running(true);
    startRules();
    // A single run is enough: once the world sleeps, the wait of winDelay is skipped.
    system.run();
    EXPECT_FALSE(PhysicsProcess::simulate);
    EXPECT_FALSE(inSystem(rules));
    EXPECT_NE(heroEntity(), nullptr);
}

TEST_F(GameLogicTest, AGuardStillStandingHoldsTheWinBack) {
    load(withFloor(
        {placed(O::Collectible, "Fruit", 280, 282), placed(O::Guard, "DeathKnightIdle", 100, 150)}));
    startRules();
    // 150 steps are five seconds. The fruit alone would win the level, as in the test above, but
    // with a guard not yet hit the wait does not even begin.
    for (int i = 0; i < 150; ++i) step();
    EXPECT_EQ(state().timeFinished, -1);
    EXPECT_TRUE(PhysicsProcess::simulate);
    EXPECT_EQ(heroEntity(), nullptr);
}

TEST_F(GameLogicTest, NothingHappensWhilePlayIsStopped) {
    load(withFloor({placed(O::Collectible, "Fruit", 280, 282)}));
    startRules();
    Game::set_running(false);
    // The same layout is won when play is on. With play off the rules do not even note the time at
    // which the win begins.
    for (int i = 0; i < 150; ++i) step();
    EXPECT_EQ(state().timeFinished, -1);
    EXPECT_TRUE(PhysicsProcess::simulate);
    EXPECT_EQ(heroEntity(), nullptr);
}

TEST_F(GameLogicTest, TreasureLostBelowTheWorldLeavesTheHeroNothingToFetch) {
    load(withFloor({placed(O::Collectible, "Fruit", 100, 100)}));  // nothing below it
    startRules();
    const auto fruit = firstWithGraphic("Fruit");
    // The fruit falls out of the world and leaves the system, and with no treasure left the
    // condition for treasure holds. The limit of 120 steps is four seconds, which has to cover
    // both the fall and the wait.
    ASSERT_GT(stepUntilHandOver(120), 0);
    EXPECT_FALSE(inSystem(fruit));
    const auto hero = heroEntity();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->getComponent<HeroComponent>()->collectEntities.empty());
}

TEST_F(GameLogicTest, TheHintPointsAtTheLeftMostPinnedTreasure) {
    loadLevelOne();
    startRules();
    // Gives the x of the treasure pointed at, or -1 when there is none. Each tap below pulls the
    // nail of the current target, so the hint moves right from 162 to 225 to 470 and then has
    // nothing left to show.
    auto xOf = [] { return GameLogic::hintTarget() ? GameLogic::hintTarget()->position().x : -1; };
    EXPECT_NEAR(xOf(), 162, 1);
    tap(163, 96);
    EXPECT_NEAR(xOf(), 225, 1);
    tap(226, 184);
    EXPECT_NEAR(xOf(), 470, 1);
    tap(469, 109);
    EXPECT_EQ(GameLogic::hintTarget(), nullptr);
}

TEST_F(GameLogicTest, OfTwoPinnedTreasuresAtOneXTheFirstIsShown) {
    load(withFloor({placed(O::Collectible, "Fruit", 100, 150), placed(O::Collectible, "Fruit", 200, 60),
                    placed(O::WoodenNail, "WoodenNail", 200, 64), placed(O::Collectible, "Fruit", 200, 200),
                    placed(O::WoodenNail, "WoodenNail", 200, 204)}));
    const auto fruits = withGraphic("Fruit");
    ASSERT_EQ(fruits.size(), 3u);
    // The two pinned fruits share x 200, and the tie goes to the one that comes first in the
    // layout.
    EXPECT_EQ(GameLogic::hintTarget(), &bodyOf(fruits[1]));  // the free one further left does not count
}

// A press on the stage and the scene point it has to become under the given view position, view
// scale and scene offset.
struct MapCase {
    double viewX, viewY, scale, yOffset;
    phys::Vec2 press, scene;
};

TEST_F(GameLogicTest, APressIsMappedThroughTheViewAndTheScenesShift) {
    Main::viewSprite = std::make_shared<plat::Sprite>();
    // The view position is subtracted, the result is divided by the scale, and yOffset is added to
    // y last. In the final case y is (189.6 - 20) / 1.6 = 106, and 106 - 10 gives 96, so the
    // offset is in scene units and not scaled.
    const MapCase cases[] = {
        {0, 0, 1, 0, {163, 96}, {163, 96}},
        {0, 0, 2, 0, {326, 192}, {163, 96}},
        {150, 0, 1, 0, {313, 96}, {163, 96}},
        {0, 100, 1, -50, {163, 246}, {163, 96}},
        {40, 20, 1.6, -10, {40 + 1.6 * 163, 20 + 1.6 * 106}, {163, 96}},
    };
    for (const MapCase& c : cases) {
        Main::viewSprite->setXY(c.viewX, c.viewY);
        Main::viewSprite->setScale(c.scale);
        DisplayProcess::yOffset = c.yOffset;
        const phys::Vec2 p = GameLogic::toScene(c.press.x, c.press.y);
        EXPECT_NEAR(p.x, c.scene.x, 1e-9);
        EXPECT_NEAR(p.y, c.scene.y, 1e-9);
    }
    // The sprite is global, so it is taken away again for the tests that follow.
    Main::viewSprite = nullptr;
}

}  // namespace

namespace {

// The test pack of start-up, with the clips the rules, the guards and the hero play.
fixture::Pack rulesPack() {
    // Starts from the files and symbols used at start-up, adds the clips named below and writes
    // the sprite sheet file anew with all of them, leaving the other files as they are.
    auto files = fixture::startupFiles();
    std::vector<AnimationData> symbols = fixture::startupSymbols();
    for (const char* name :
         {"ArcherIdle", "ArcherGrabItem", "ArcherJump", "ArcherJumpFall", "ArcherJumpLand", "ArcherRun",
          "ArcherSlideStop", "DeathKnightHurtFront", "SmackedEffect", "HandIconTap"})
        symbols.push_back(
            {std::string("fx.") + name, 1, {{20, 0, 10, 20, -5, -20}, {30, 0, 10, 20, -5, -20}}});
    files["spritesheet.dat"] = fixture::sheetFile({{"spritesheet1", symbols}, fixture::scenerySheet()});
    return fixture::writePack(fixture::scratchDir("rules-pack"), files);
}

// Plays the rules inside the full game, with its HUD, view and pan. Each test calls start()
// itself, because screen size and level differ between them.
class GameLogicInGame : public testing::Test {
protected:
    void start(int width, int height, int level = 1) {
        game = std::make_unique<fixture::GameHarness>(fixture::GameHarness::Options{
            .width = width, .height = height, .level = level, .pack = rulesPack()});
        game->start();
        game->load();
        game->finishPan();
    }
    // The game goes first, while the level table it was started with is still in place. The static
    // table is put back only if a test saved it; an empty savedLevels means that it was not
    // touched.
    ~GameLogicInGame() override {
        game.reset();
        if (!savedLevels.empty()) LevelLoader::levels = savedLevels;
    }

    std::shared_ptr<Entity> rulesEntity() const {
        for (const auto& e : Game::system->getAllEntities())
            if (e->getComponent<GameLogicComponent>()) return e;
        return nullptr;
    }
    std::vector<std::shared_ptr<Entity>> graphic(const std::string& name) const {
        std::vector<std::shared_ptr<Entity>> out;
        for (const auto& e : Game::system->getAllEntities())
            if (auto g = e->getComponent<GraphicsComponent>(); g && g->name == name) out.push_back(e);
        return out;
    }
    // The nail holding the fruit nearest to x, in layout order right, middle, left.
    std::shared_ptr<Entity> nailAt(double x) const {
        for (const auto& e : graphic("WoodenNail"))
            if (std::abs(e->getComponent<GraphicsComponent>()->mc->sprite()->x.get() - x) < 2) return e;
        return nullptr;
    }
    // Where an item's anchor is drawn on the stage.
    static phys::Vec2 drawnAt(const Entity& e) {
        const auto& mc = *e.getComponent<GraphicsComponent>()->mc;
        const plat::Sprite& s = *mc.sprite();
        // The sprite's position is relative to the layer its node hangs in, so the layer's world
        // matrix carries it to the stage. This is the way opposite to GameLogic::toScene, which
        // lets a press at this point land on the item.
        const plat::Vec2 p = plat::worldMatrix(*mc.parent()).apply({s.x.get(), s.y.get()});
        return {p.x, p.y};
    }
    void press(const Entity& e) {
        const phys::Vec2 p = drawnAt(e);
        game->harness.press(p.x, p.y);
    }
    HUD& hud() { return *Game::instance->hud; }
    double now() { return game->harness.engine().time(); }
    // Frames until the hand shows (or `seconds` pass); the time it showed, or -1.
    double waitForHand(double seconds) {
        // 1/64 has an exact binary value, so the sum gathers no rounding error and four seconds
        // are exactly 256 frames.
        for (double t = 0; t < seconds; t += 1.0 / 64) {
            game->frame();
            if (hud().tutorialHandShown) return now();
        }
        return -1;
    }

    std::unique_ptr<fixture::GameHarness> game;
    std::vector<SceneLayout> savedLevels;
};

TEST_F(GameLogicInGame, OnLevelOneTheHandComesAfterAHesitationAndGoesWithATap) {
    start(600, 400);
    const auto rules = rulesEntity();
    ASSERT_NE(rules, nullptr);
    // The rules set this time when they begin, so the first hint is measured from there and later
    // ones from the last tap that removed something.
    const double begun = rules->getComponent<GameLogicComponent>()->lastClick;
    EXPECT_FALSE(hud().tutorialHandShown);

    const double first = waitForHand(4);
    ASSERT_GT(first, 0);
    // The hand must not come before the delay is over. It may come slightly later, since the rules
    // look only once per logic step; 0.1 s leaves room for three steps.
    EXPECT_GT(first - begun, GameLogic::hintDelay);
    EXPECT_LT(first - begun, GameLogic::hintDelay + 0.1);

    press(*nailAt(163));
    // No frame runs between the press and this check, so the tap itself has to hide the hand.
    EXPECT_FALSE(hud().tutorialHandShown);
    const double tapped = now();
    EXPECT_DOUBLE_EQ(rules->getComponent<GameLogicComponent>()->lastClick, tapped);
    const double second = waitForHand(4);
    ASSERT_GT(second, 0);
    EXPECT_GT(second - tapped, GameLogic::hintDelay);
    EXPECT_LT(second - tapped, GameLogic::hintDelay + 0.1);

    // Once nothing is pinned, the hand stays away for the rest of the physics phase.
    press(*nailAt(226));
    press(*nailAt(469));
    EXPECT_FALSE(hud().tutorialHandShown);
    for (int i = 0; i < 64 * 4 && PhysicsProcess::simulate; ++i) {
        game->frame();
        EXPECT_FALSE(hud().tutorialHandShown) << "at " << now();
        // Stops at the first failure, so that one wrong hint is not reported again for each later
        // frame.
        if (hud().tutorialHandShown) break;
    }
}

TEST_F(GameLogicInGame, TheHandShowsOnLevelOneOnly) {
    LevelLoader::loadLevelTable();
    savedLevels = LevelLoader::levels;
    // Both levels get the layout of level 1. Level 2 therefore has pinned treasure too, and only
    // its number can keep the hand away.
    LevelLoader::levels = {savedLevels.at(0), savedLevels.at(0)};
    start(600, 400, 2);
    ASSERT_NE(rulesEntity(), nullptr);
    // A negative result means that the hand did not show within six seconds.
    EXPECT_LT(waitForHand(6), 0);
}

TEST_F(GameLogicInGame, ATapReachesTheNailWhereItIsDrawnOnEveryScreenShape) {
    struct Size {
        int w, h;
    };
    for (const Size size :
         {Size{600, 400}, Size{1200, 800}, Size{900, 400}, Size{600, 900}, Size{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        start(size.w, size.h);
        const auto nail = nailAt(163);
        ASSERT_NE(nail, nullptr);
        press(*nail);
        EXPECT_EQ(nail->getComponent<BodyComponent>(), nullptr);
        // Whatever the size of the screen, the press has to map back to the nail's place in the
        // layout.
        EXPECT_NEAR(PointHelp::x, 163, 1e-6);
        EXPECT_NEAR(PointHelp::y, 96, 1e-6);
        // The old game has to end before the next one starts: start() builds the new harness
        // before assigning it, so without this two games would exist at once and the old one would
        // be torn down after the new one had set up the shared statics.
        game.reset();
    }
}

TEST_F(GameLogicInGame, LevelOnePlayedByTapsGoesToTheHero) {
    start(960, 640);
    const auto guards = graphic("DeathKnightIdle");
    const auto fruits = graphic("Fruit");
    ASSERT_EQ(guards.size(), 2u);
    for (double x : {163.0, 469.0, 226.0}) {
        // A second of play between the taps lets things fall before the next nail goes; the order
        // is left, right, middle.
        game->run(1);
        press(*nailAt(x));
    }
    // Ends as soon as physics is switched off, or after about ten seconds of frames, in which case
    // the check below fails.
    for (int i = 0; i < 64 * 10 && PhysicsProcess::simulate; ++i) game->frame();
    ASSERT_FALSE(PhysicsProcess::simulate);
    std::printf("[ win      ] handed over at %.2f s of play\n", now());
    game->frame();
    EXPECT_EQ(rulesEntity(), nullptr);
    std::size_t heroes = 0;
    for (const auto& e : Game::system->getAllEntities()) heroes += e->getComponent<HeroComponent>() ? 1 : 0;
    EXPECT_EQ(heroes, 1u);
    for (const auto& g : guards) {
        // The handles taken at the start keep the guards alive after they have left the system, so
        // their state can still be read.
        EXPECT_TRUE(g->getComponent<GuardComponent>()->wasHit);
        EXPECT_EQ(g->system, nullptr);  // fallen out of the scene
    }
    for (const auto& f : fruits)
        EXPECT_EQ(f->getComponent<GraphicsComponent>()->mc->get<SpriteSyncer>(), nullptr);
    // Counts by sound name, since other sounds are played as well: one hit is expected for each
    // guard and one tap sound for each nail pulled.
    std::size_t hits = 0, taps = 0;
    for (const auto& s : game->audio.started()) {
        hits += s.sound == "sound/SFX/ZUB2 - Guard HIT" ? 1 : 0;
        taps += s.sound == "sound/SFX/ZUB2 - TAP SCREEN" ? 1 : 0;
    }
    EXPECT_EQ(hits, 2u);
    EXPECT_EQ(taps, 3u);
}

}  // namespace
