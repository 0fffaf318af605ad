// Items flying into the hero's hands; chests set upright, opened and throwing coins.
#include <gtest/gtest.h>

#include "HeroGameFixture.hpp"
#include "platform/Services.hpp"

namespace {

// Tests enter the pickup state directly, so no tap is needed and the hero's position is exactly
// known. Heights grow downward: an offset of -26 lies above the hero.
class HeroPickup : public HeroGame {
protected:
    /// The hero waiting on flat ground at height 300, moved to (200, 300).
    void heroAt200() {
        handOver(flatGround(-100, 700, 300));
        ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
        controller->x.set(200);
        controller->y.set(300);
    }
    /// Starts the pickup of `item` as an accepted tap and the arrival would.
    void pickUp(const std::shared_ptr<Entity>& item, bool chest) {
        // Target and chest flag are set before the switch because entering the state already
        // starts the grab clip, which the first test checks before any frame has run.
        data->currentTarget = item;
        data->isTreasureChest = chest;
        process()->machine.forceSwitch(process()->pickupState);
    }
    /// Frames of 1/120 s for `seconds`.
    void play(double seconds) {
        // The tolerance absorbs rounding in the summed steps, so 17/30 s gives 68 frames and not a
        // 69th.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 120) game.frame(1.0 / 120);
    }
};

}  // namespace

TEST_F(HeroPickup, AnItemFliesIntoTheHandsAndLeavesTheLevel) {
    heroAt200();
    const auto item = fruits()[0];
    plat::Sprite& sprite = spriteOf(item);
    pickUp(item, false);
    EXPECT_EQ(controller->currentMovieName, "ArcherGrabItem");
    double t = 0;
    while (soundsPlayed("sound/SFX/ZUB2 - Hero Pick Up Object") == 0 && t < 1) {
        game.frame(1.0 / 120);
        t += 1.0 / 120;
    }
    EXPECT_NEAR(t, 16.0 / 30, 2.0 / 120);  // the sound plays as the item reaches (+47, -26)
    // The hero stands at (200, 300), so the hands are at 200 + 47 = 247 and 300 - 26 = 274.
    EXPECT_NEAR(sprite.x.get(), 247, 1e-9);
    EXPECT_NEAR(sprite.y.get(), 274, 1e-9);
    play(8.0 / 30 + 1.0 / 120);
    EXPECT_NEAR(sprite.x.get(), 205, 1e-9);
    EXPECT_NEAR(sprite.y.get(), 274, 1e-9);
    game.run(0.1);
    EXPECT_FALSE(inSystem(item));
    EXPECT_EQ(data->currentTarget, nullptr);
}

TEST_F(HeroPickup, AChestOnItsSideOrUpsideDownIsSetUpright) {
    heroAt200();
    struct Case {
        double rotation;
        bool righted;
    };
    // Angles count modulo 360, and 90 to 270 inclusive means lying or upside down: -90 becomes 270
    // and 450 becomes 90, so both are righted, while 89.9 and 271 are left alone.
    const Case cases[] = {{0, false}, {89.9, false}, {271, false}, {350, false}, {360, false},
                          {90, true}, {180, true},   {270, true},  {-90, true},  {450, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const auto chest = addPicture("TreasureChestOpened", 300, 250, c.rotation);
        plat::Sprite& sprite = spriteOf(chest);
        pickUp(chest, true);
        play(17.0 / 30);
        if (c.righted) {
            EXPECT_NEAR(sprite.x.get(), 300, 1e-9);
            EXPECT_NEAR(sprite.y.get(), 279, 1e-9);
            EXPECT_NEAR(sprite.rotation.get(), 0, 1e-9);
        } else {
            EXPECT_NEAR(sprite.x.get(), 300, 1e-9);
            EXPECT_NEAR(sprite.y.get(), 250, 1e-9);
            // Equivalent angles pass: a sprite holding 350 as -10 gives -10 - 350 + 720 = 360,
            // remainder 0.
            EXPECT_NEAR(std::fmod(sprite.rotation.get() - c.rotation + 720, 360), 0, 1e-9);
        }
        // Sounds add up over the cases, so the case's index plus one is the expected total. The
        // index comes from the address of `c`, which works because the loop binds by reference.
        EXPECT_EQ(soundsPlayed("sound/SFX/ZUB2 - Chest Open"), static_cast<std::size_t>(&c - cases + 1));
        play(1);
        EXPECT_TRUE(inSystem(chest));  // a chest stays, open
    }
}

TEST_F(HeroPickup, AChestStandsOnTheGroundAtItsHalfHeight) {
    heroAt200();
    struct Case {
        double scaleX, scaleY, y;
    };
    // Half the height is 21 at full scale, giving 300 - 21 = 279. At 0.8 it is 16.8, giving 283.2.
    // The start angle of 180 makes the righting branch run.
    for (const Case c : {Case{1, 1, 279}, Case{1, 0.8, 283.2}, Case{-1, 1, 279}}) {
        SCOPED_TRACE(c.scaleY);
        const auto chest = addPicture("TreasureChestNewOpened", 320, 200, 180, c.scaleX, c.scaleY);
        plat::Sprite& sprite = spriteOf(chest);
        pickUp(chest, true);
        play(17.0 / 30);
        EXPECT_NEAR(sprite.x.get(), 320, 1e-9);
        EXPECT_NEAR(sprite.y.get(), c.y, 1e-9);
        EXPECT_NEAR(sprite.rotation.get(), 0, 1e-9);  // a mirrored chest is not turned over
        play(1);
    }
}

TEST_F(HeroPickup, AnOpenedChestThrowsThreeCoinsThatLandAndVanish) {
    heroAt200();
    const auto chest = addPicture("TreasureChestOpened", 300, 270);
    auto& clip = dynamic_cast<plat::AnimationSprite&>(spriteOf(chest));
    plat::Node& layer = *chest->getComponent<GraphicsComponent>()->mc->parent();
    pickUp(chest, true);
    play(16.0 / 30 + 2.0 / 120);
    EXPECT_FALSE(clip.paused);  // opening
    // The state after the pickup begins when the grab clip ends, while the chest still opens.
    play(0.8 - 16.0 / 30);
    EXPECT_TRUE(waitingForTap());
    EXPECT_EQ(soundsPlayed("sound/SFX/ZUB2 - Chest Treasure"), 0u);

    plat::ScriptedRandom draws;
    // Five draws for each of three coins. The first three of each group are equal, at the bottom,
    // top and middle of the range, which fixes where the coin lands.
    draws.script({0.0, 0.0, 0.0, 0.5, 0.5, 0.999, 0.999, 0.999, 0.0, 0.999, 0.5, 0.5, 0.5, 0.25, 0.75});
    plat::Random* saved = Main::random;
    Main::random = &draws;
    // Shared pointers keep the coins alive after they leave the layer, so their parent can still
    // be checked at the end.
    std::vector<std::shared_ptr<plat::Node>> coins;
    runUntil([&] {
        for (const auto& n : layer.children())
            if (n->name == "coin" && std::find(coins.begin(), coins.end(), n) == coins.end())
                coins.push_back(n);
        return coins.size() == 3;
    });
    // Restored before the assertion below, which returns on failure and would leave the global
    // pointing at a destroyed local.
    Main::random = saved;
    ASSERT_EQ(coins.size(), 3u);
    EXPECT_TRUE(clip.paused);
    EXPECT_NEAR(clip.position(), clip.duration(), 1e-9);  // open for good
    EXPECT_EQ(soundsPlayed("sound/SFX/ZUB2 - Chest Treasure"), 1u);

    std::vector<phys::Vec2> last(3);
    // Positions are read before the frame advances and while the coin is still attached, so `last`
    // ends as its final place in the layer.
    for (double t = 0; t < 2; t += 1.0 / 120) {
        for (std::size_t i = 0; i < 3; ++i)
            if (coins[i]->parent() != nullptr)
                last[i] = {coins[i]->sprite()->x.get(), coins[i]->sprite()->y.get()};
        game.frame(1.0 / 120);
    }
    // The offset is draw * 275 - 137.5: 0 gives -137.5, 0.999 gives 137.225 and 0.5 gives 0,
    // measured from the chest's x of 300.
    const double spread[] = {-137.5, 0.999 * 275 - 137.5, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(coins[i]->parent(), nullptr);  // gone after one play of its clip
        EXPECT_NEAR(last[i].x, 300 + spread[i], i == 0 ? 2 : 1e-6);
        EXPECT_NEAR(last[i].y, 300 - 9, i == 0 ? 2 : 1e-6);
    }
    EXPECT_TRUE(inSystem(chest));
}
