/*
 * Plays the hero's whole turn on level 1's layout, from jumping in, through waiting for taps and
 * fetching fruit, to leaving and reporting the number collected. Tests lay the fruit out, hand the
 * level over, then run frames until the hero waits, since a tap at another time is ignored. An
 * accepted tap changes the shared hero data at once, while the movement it starts takes further
 * frames. The score arrives in `finished`, and the hero's entity and tap subscription go some
 * frames later.
 */
#include "core/process/HeroProcess.hpp"

#include <gtest/gtest.h>

#include "HeroGameFixture.hpp"
#include "data/LevelLoader.hpp"

namespace {

class HeroPhase : public HeroGame {
protected:
    /// Level 1's fruit laid on the ground: the step, the floor, the floor's right end.
    void layFruit() {
        // The fruit must be placed before the hand-over. Its x positions rise with the index, so
        // `items` is also the order in which the hero asks for it.
        items = fruits();
        ASSERT_EQ(items.size(), 3u);
        place(items[0], 100, 286);
        place(items[1], 400, 333);
        place(items[2], 520, 333);
    }
    // Waits of `limit` seconds before the hand shows, on level 1 for 1 s, else on level 2.
    void checkHint(double limit) {
        LevelLoader::lastLevel = limit == 1 ? 1 : 2;
        layFruit();
        handOver();
        ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
        for (int wait = 0; wait < 2; ++wait) {
            SCOPED_TRACE(wait);
            // The two runs bracket the limit by 0.05 s, or three frames: with a limit of 3 the
            // hand is still hidden at 2.95 s and visible at 3.05 s.
            game.run(limit - 0.05, 1.0 / 60);
            EXPECT_FALSE(hud().tutorialHandShown);
            game.run(0.1, 1.0 / 60);
            EXPECT_TRUE(hud().tutorialHandShown);
            game.run(limit, 1.0 / 60);
            EXPECT_TRUE(hud().tutorialHandShown);  // until a tap is accepted
            tap(items[static_cast<std::size_t>(wait)]);
            EXPECT_FALSE(hud().tutorialHandShown);
            ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));  // the next wait starts the delay again
        }
    }

    std::vector<std::shared_ptr<Entity>> items;
};

}  // namespace

TEST_F(HeroPhase, TheHeroFetchesEveryTappedItemAndLeaves) {
    layFruit();
    handOver();
    ASSERT_NE(process(), nullptr);
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    EXPECT_NEAR(controller->x.get(), 35, 1e-3);
    EXPECT_NEAR(controller->y.get(), 293, 1e-3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tap(items[static_cast<std::size_t>(i)]);
        EXPECT_EQ(data->itemsCollected, i + 1);
        // After the third item there may be no further wait, so a reported score also ends the
        // run.
        ASSERT_TRUE(runUntil([&] { return waitingForTap() || !finished.empty(); }));
    }
    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<std::int32_t>{3});
    game.run(0.2);
    EXPECT_FALSE(data->pointerDownConnection.connected());
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(HeroPhase, OnlyTheNextItemIsTakenAndOnlyWhileTheHeroWaits) {
    layFruit();
    handOver();
    const std::string tapSound = "sound/SFX/ZUB2 - TAP SCREEN";
    tap(items[0]);  // while he jumps in
    EXPECT_EQ(data->itemsCollected, 0);
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));

    tap(items[1]);  // not the next one
    EXPECT_EQ(data->itemsCollected, 0);
    EXPECT_EQ(soundsPlayed(tapSound), 0u);
    EXPECT_TRUE(waitingForTap());

    tap(items[0]);
    EXPECT_EQ(data->itemsCollected, 1);  // counted at once, before he gets there
    EXPECT_EQ(soundsPlayed(tapSound), 1u);
    EXPECT_EQ(data->currentTarget, items[0]);
    // The accepted item leaves the list at once, three becoming two, which makes the second item
    // the next one allowed.
    EXPECT_EQ(data->collectEntities.size(), 2u);
    // At the run speed of 170 units a second this covers about 17 of the 65 units to the item, so
    // he is still on his way.
    game.run(0.1);
    tap(items[1]);  // while he runs
    EXPECT_EQ(data->itemsCollected, 1);
    ASSERT_TRUE(runUntil([&] { return controller->currentMovieName == "ArcherGrabItem"; }));
    tap(items[1]);  // while he picks up
    EXPECT_EQ(data->itemsCollected, 1);
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    tap(items[1]);
    EXPECT_EQ(data->itemsCollected, 2);
    EXPECT_EQ(soundsPlayed(tapSound), 2u);
}

TEST_F(HeroPhase, OfSeveralItemsUnderOneTapOnlyTheNextCounts) {
    layFruit();
    place(items[1], 106, 286);  // overlapping the first
    handOver();
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    // The point lies between the items at 100 and 106, so both are under the tap, yet the count
    // rises by one.
    tapAt(104, 289);
    EXPECT_EQ(data->itemsCollected, 1);
    EXPECT_EQ(data->currentTarget, items[0]);
}

TEST_F(HeroPhase, OnLevelOneTheHandPointsAtTheNextItemAfterOneSecond) {
    checkHint(1);
}

TEST_F(HeroPhase, OnOtherLevelsTheHandPointsAtTheNextItemAfterThreeSeconds) {
    checkHint(3);
}

TEST_F(HeroPhase, WhilePlayIsOffTheHeroNeitherHintsNorTakesTaps) {
    layFruit();
    handOver();
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    Game::set_running(false);
    // Four seconds outlast both hint delays, 1 s and 3 s, so a hidden hand can't be a matter of
    // waiting too briefly.
    game.run(4);
    EXPECT_FALSE(hud().tutorialHandShown);
    tap(items[0]);
    EXPECT_EQ(data->itemsCollected, 0);
    Game::set_running(true);
    tap(items[0]);
    EXPECT_EQ(data->itemsCollected, 1);
}

TEST_F(HeroPhase, WithAllTreasureLostTheHeroRunsStraightOut) {
    for (const auto& f : fruits()) Game::system->removeEntity(*f);
    // Removal takes effect as frames run, so the fruit must be gone before the hand-over gathers
    // what is left to collect.
    game.run(0.1);
    handOver();
    EXPECT_TRUE(data->collectEntities.empty());
    bool waited = false;
    ASSERT_TRUE(runUntil([&] {
        // Remembers a wait in any checked frame, since the final state alone would not reveal a
        // brief one.
        waited = waited || waitingForTap();
        return !finished.empty();
    }));
    EXPECT_FALSE(waited);
    EXPECT_EQ(finished, std::vector<std::int32_t>{0});
}

TEST_F(HeroPhase, AnItemRightAheadIsPickedUpWithinTheTap) {
    layFruit();
    // A target less than 20 ahead counts as reached, so 50 - 35 = 15 needs no run and the grab
    // starts straight from the tap.
    place(items[0], 50, 286);  // 15 ahead of where he lands
    handOver();
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    tap(items[0]);
    EXPECT_EQ(controller->currentMovieName, "ArcherGrabItem");
    EXPECT_NEAR(controller->x.get(), 35, 1e-3);  // no run
    tap(items[1]);
    EXPECT_EQ(data->itemsCollected, 1);
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    tap(items[1]);
    EXPECT_EQ(data->itemsCollected, 2);
}

TEST_F(HeroPhase, TheScoreIsSentOnceAndTheTapSubscriptionEndsWithTheEntity) {
    for (const auto& f : fruits()) Game::system->removeEntity(*f);
    game.run(0.1);
    handOver();
    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }));
    EXPECT_TRUE(data->pointerDownConnection.connected());  // until the removal takes effect
    // A further second gives the removal time to happen and would expose a second score.
    game.run(1);
    EXPECT_FALSE(inSystem(hero));
    EXPECT_FALSE(data->pointerDownConnection.connected());
    EXPECT_EQ(finished.size(), 1u);
}
