// The hero's runs, jumps and routes as they play on his animation player.
#include <gtest/gtest.h>

#include "HeroGameFixture.hpp"
#include "Utils.hpp"

namespace {

class HeroMoves : public HeroGame {
protected:
    /// The hero on one flat platform at height 300, waiting, with level 1's treasure aside.
    void standOnFlatGround() {
        handOver(flatGround(-100, 700, 300));
        ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    }
    /// The first of level 1's fruit, the others taken out of the level.
    std::shared_ptr<Entity> onlyOneItem() {
        auto all = fruits();
        for (std::size_t i = 1; i < all.size(); ++i) Game::system->removeEntity(*all[i]);
        game.run(0.1);
        return all[0];
    }
    double x() const { return controller->x.get(); }
    double y() const { return controller->y.get(); }
};

}  // namespace

TEST_F(HeroMoves, TheHeroJumpsInLevelOntoTheFirstPlatform) {
    struct Case {
        double start, landX;
    };
    for (const Case c : {Case{-30, 20}, Case{100, 120}}) {
        SCOPED_TRACE(c.start);
        handOver([&](HeroComponent& h) {
            h.platforms = {Platform{{c.start, 250}, {c.start + 300, 250}, {}}};
        });
        EXPECT_NEAR(x(), Utils::leftX - 70, 1e-9);
        EXPECT_NEAR(y(), 250, 1e-9);
        EXPECT_EQ(controller->currentMovieName, "ArcherJump");
        ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
        EXPECT_NEAR(x(), c.landX, 1e-9);
        EXPECT_NEAR(y(), 250, 1e-9);
        Game::system->removeEntity(*hero);
        game.run(0.1);
    }
}

TEST_F(HeroMoves, ALevelJumpRisesNinetyAndLandsAfterItsAirtime) {
    standOnFlatGround();
    const double startX = x();
    bool landed = false;
    process()->jump(startX + 180, [&] { landed = true; });
    EXPECT_EQ(controller->currentMovieName, "ArcherJump");
    double top = y(), topAt = 0;
    double t = 0;
    while (!landed && t < 3) {
        game.frame(1.0 / 120);
        t += 1.0 / 120;
        if (y() < top) top = y(), topAt = t;
    }
    EXPECT_TRUE(landed);
    EXPECT_NEAR(top, 300 - 90, 0.01);
    EXPECT_NEAR(topAt, 90.0 / 170, 0.02);
    EXPECT_NEAR(x(), startX + 180, 1e-9);
    EXPECT_NEAR(y(), 300, 1e-9);
    EXPECT_EQ(soundsPlayed("sound/SFX/ZUB2 - Hero Jump"), 2u);  // the jump-in and this one
    EXPECT_EQ(soundsPlayed("sound/SFX/ZUB2 - Surface GRASS"), 2u);
    // Airtime, then the landing clip of 6 frames.
    EXPECT_NEAR(t, 180.0 / 170 + 6.0 / 30, 0.05);
}

TEST_F(HeroMoves, AJumpStartedWhilePlayIsOffPlaysButCallsNothing) {
    standOnFlatGround();
    Game::set_running(false);
    bool landed = false;
    process()->jump(
        x() + 100, [&] { landed = true; }, 250.0);
    game.run(2);
    EXPECT_FALSE(landed);
    EXPECT_EQ(controller->currentMovieName, "ArcherJumpLand");
    EXPECT_NEAR(y(), 250, 1e-9);
}

TEST_F(HeroMoves, TheRunClipStartsAtFrameElevenWithFootstepsAtFramesEightAndTwentyThree) {
    standOnFlatGround();
    std::vector<std::int32_t> frames;
    process()->startRunClip();
    EXPECT_EQ(controller->frame, 11);
    controller->frameSignal.connect([&](std::int32_t f) { frames.push_back(f); });
    auto steps = [&] {
        return soundsPlayed("sound/SFX/ZUB2 - Hero Footstep_1") +
               soundsPlayed("sound/SFX/ZUB2 - Hero Footstep_2") +
               soundsPlayed("sound/SFX/ZUB2 - Hero Footstep_3");
    };
    EXPECT_EQ(steps(), 0u);
    game.run(11.0 / 30, 1.0 / 120);  // from 11.6 frames in, up to frame 22
    EXPECT_EQ(steps(), 0u);
    game.run(1.0 / 30, 1.0 / 120);  // frame 23
    EXPECT_EQ(steps(), 1u);
    game.run(15.0 / 30, 1.0 / 120);  // through the wrap to frame 8
    EXPECT_EQ(steps(), 2u);
    game.run(15.0 / 30, 1.0 / 120);
    EXPECT_EQ(steps(), 3u);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 12);
}

TEST_F(HeroMoves, ARunToAnItemStopsTwentyShortWithTheSlideStopLastAndTakesItsTime) {
    auto item = onlyOneItem();
    place(item, 190 + 20 + 85, 293);  // 85 units of run from where he lands at 190
    handOver(flatGround(170, 700, 300));
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    ASSERT_NEAR(x(), 190, 1e-9);
    tap(item);
    EXPECT_EQ(controller->currentMovieName, "ArcherRun");
    double t = 0;
    bool slid = false;
    while (controller->currentMovieName != "ArcherGrabItem" && t < 3) {
        game.frame(1.0 / 120);
        t += 1.0 / 120;
        if (controller->currentMovieName == "ArcherSlideStop" && !slid) {
            slid = true;
            EXPECT_NEAR(t, 0.5 - 0.3, 0.02);
        }
    }
    EXPECT_TRUE(slid);
    EXPECT_NEAR(t, 0.5, 0.02);  // 85 units at 170 per second
    EXPECT_NEAR(x(), 275, 1e-3);
    EXPECT_NEAR(y(), 300, 1e-9);
}

TEST_F(HeroMoves, AWideGapIsCrossedOnThePlatformBetween) {
    auto item = onlyOneItem();
    place(item, 460, 193);
    handOver([](HeroComponent& h) {
        h.platforms = {Platform{{0, 300}, {200, 300}, {}}, Platform{{260, 280}, {360, 280}, {}},
                       Platform{{420, 200}, {540, 200}, {}}};
    });
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    tap(item);
    std::vector<std::pair<double, double>> landings;
    std::vector<std::int32_t> platformsPlanned;
    std::string last = controller->currentMovieName;
    ASSERT_TRUE(runUntil([&] {
        if (controller->currentMovieName != last) {
            last = controller->currentMovieName;
            if (last == "ArcherJumpLand")
                landings.push_back({x(), y()}), platformsPlanned.push_back(data->currentPlatform);
        }
        return last == "ArcherGrabItem";
    }));
    ASSERT_EQ(landings.size(), 2u);
    // From 190 the destination starts 230 away: the platform between is nearer.
    EXPECT_NEAR(landings[0].first, 260, 1e-9);
    EXPECT_NEAR(landings[0].second, 280, 1e-9);
    EXPECT_NEAR(landings[1].first, 420, 1e-9);  // from 350, 10 before its end
    EXPECT_NEAR(landings[1].second, 200, 1e-9);
    EXPECT_EQ(platformsPlanned, (std::vector<std::int32_t>{1, 2}));
    EXPECT_NEAR(x(), 440, 1e-3);
}

TEST_F(HeroMoves, TheHeroLeavesFromTheChosenEndAndJumpsOutOfView) {
    for (const auto& f : fruits()) Game::system->removeEntity(*f);
    game.run(0.1);
    handOver([](HeroComponent& h) {
        h.platforms = {Platform{{0, 300}, {500, 300}, {}}, Platform{{520, 340}, {560, 340}, {}}};
    });
    double leftFrom = 0;
    std::string last;
    ASSERT_TRUE(runUntil([&] {
        if (controller->currentMovieName == "ArcherJump" && last != "ArcherJump" && x() > 100) leftFrom = x();
        last = controller->currentMovieName;
        return !finished.empty();
    }));
    EXPECT_NEAR(leftFrom, 480, 1e-9);  // 20 before the end; the lower end 60 further right is passed over
    EXPECT_NEAR(x(), Utils::rightX + 70, 1e-9);
    EXPECT_NEAR(y(), 300, 1e-9);
}
