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

struct SlideCase {
    double run;      // units from where he lands at 190
    double slideAt;  // seconds into the run: 0.3 s before arrival, at once on a shorter run
};

class HeroSlideStop : public HeroMoves, public testing::WithParamInterface<SlideCase> {};

TEST_P(HeroSlideStop, ARunToAnItemStopsTwentyShortWithTheSlideStopLastAndTakesItsTime) {
    const SlideCase c = GetParam();
    auto item = onlyOneItem();
    place(item, 190 + 20 + c.run, 293);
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
            EXPECT_NEAR(t, c.slideAt, 0.02);
        }
    }
    EXPECT_TRUE(slid);
    EXPECT_NEAR(t, c.run / 170, 0.02);  // at 170 units per second
    EXPECT_NEAR(x(), 190 + c.run, 1e-3);
    EXPECT_NEAR(y(), 300, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(LongAndShortRuns, HeroSlideStop,
                         testing::Values(SlideCase{85, 0.5 - 0.3}, SlideCase{34, 0}),
                         [](const testing::TestParamInfo<SlideCase>& run) {
                             return run.param.run / 170 > 0.3 ? "LongerThanTheSlide" : "ShorterThanTheSlide";
                         });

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

// The destination lies on a platform to the left: he runs back along his own platform to its
// start and jumps up from there. The run clip faces right whichever way he runs.
TEST_F(HeroMoves, ARunToTheLeftGoesAtRunSpeedWithItsLegsGoing) {
    auto item = onlyOneItem();
    place(item, 100, 243);
    handOver([](HeroComponent& h) {
        h.platforms = {Platform{{300, 300}, {600, 300}, {}}, Platform{{0, 250}, {200, 250}, {}}};
    });
    ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
    ASSERT_NEAR(x(), 320, 1e-9);
    std::vector<std::int32_t> frames;
    tap(item);
    controller->frameSignal.connect([&](std::int32_t f) { frames.push_back(f); });
    ASSERT_EQ(controller->currentMovieName, "ArcherRun");
    double t = 0;
    double lastX = x();
    while (controller->currentMovieName == "ArcherRun" && t < 3) {
        game.frame(1.0 / 120);
        t += 1.0 / 120;
        if (controller->currentMovieName != "ArcherRun") break;
        EXPECT_LE(x(), lastX);
        EXPECT_NEAR(x(), std::max(0.0, 320 - 170 * t), 1e-6) << "at " << t << " s";
        EXPECT_NEAR(y(), 300, 1e-9);
        EXPECT_GT(controller->currentSprite->scaleX.get(), 0);
        lastX = x();
    }
    EXPECT_NEAR(t, 320.0 / 170, 0.02);
    EXPECT_EQ(controller->currentMovieName, "ArcherJump");
    EXPECT_NEAR(x(), 0, 1e-9);
    // The legs went round: past the clip's end and back, with a footstep at each of frames 8 and 23.
    EXPECT_GT(frames.size(), 50u);
    EXPECT_NE(std::find(frames.begin(), frames.end(), 29), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), 0), frames.end());
    const std::size_t steps = soundsPlayed("sound/SFX/ZUB2 - Hero Footstep_1") +
                              soundsPlayed("sound/SFX/ZUB2 - Hero Footstep_2") +
                              soundsPlayed("sound/SFX/ZUB2 - Hero Footstep_3");
    EXPECT_GE(steps, 3u);
    ASSERT_TRUE(runUntil([&] { return controller->currentMovieName == "ArcherGrabItem"; }));
    EXPECT_NEAR(x(), 80, 1e-3);  // landed at 20 and ran on to 20 short of the item
    EXPECT_NEAR(y(), 250, 1e-9);
}
