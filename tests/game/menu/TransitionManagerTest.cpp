/*
 * Checks how a pan carries the view from one scene to the next: how far and how long it goes,
 * where both scenes stand on the way, what the camera value reports, how the castle and parallax
 * backdrops follow, and when input returns. The tests build scenes of known width, start a pan and
 * step the harness by fixed frames until the manager clears inTransition. The manager is reached
 * through the static Scene::transitionManager, so a harness has to start the game first. One
 * fixture serves the plain geometry, the other the backdrops.
 */
#include "menu/TransitionManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "SoundManager.hpp"
#include "core/Game.hpp"
#include "graphics/CastleBackground.hpp"
#include "graphics/ParallaxBackgrounds.hpp"
#include "helper/SoundEaser.hpp"
#include "menu/Scene.hpp"
#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

namespace {

using fixture::GameHarness;
using Pair = std::pair<double, double>;

// A sixty-fourth of a second is exact in binary, so adding up frames brings no rounding. A pan of
// 2.625 s therefore ends exactly with frame 168.
constexpr double frame = 1.0 / 64;

// A scene in the view whose only picture spans x from `left` to `right` (at container x 0).
std::unique_ptr<Scene> sceneSpanning(double left, double right) {
    auto scene = std::make_unique<Scene>();
    auto picture = std::make_shared<plat::FillSprite>(plat::Color::rgb(0x336699), right - left, 100);
    // The sprite is as wide as the span and sits at its left edge: sceneSpanning(-100, 200) gives
    // a picture 300 wide at x -100. These edges decide how far a pan travels.
    picture->setXY(left, 100);
    auto node = plat::Node::make("picture");
    node->add(picture);
    scene->displayEntity->addChild(node);
    Main::view->addChild(scene->displayEntity);
    return scene;
}

// The expected curve, written out here so that the checks do not lean on the engine's own easing.
// It speeds up to half time and slows down after it: t 0.25 gives 0.125, t 0.75 gives 0.875.
double quadInOut(double t) {
    return t <= 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1);
}

// Holds a started game and records each change of cameraSpeedCoef as a pair (now, before), so that
// a test can look back at the order of the last changes.
class TransitionManagerTest : public ::testing::Test {
protected:
    TransitionManagerTest() {
        game.start();
        game.load();
        camera = pan().cameraSpeedCoef.changed.connect(
            [this](double now, double before) { cameraChanges.emplace_back(now, before); });
    }
    // The callback writes to cameraChanges, which is destroyed before the game is. Ending the
    // connection here keeps a late change from reaching a dead vector.
    ~TransitionManagerTest() override { camera.dispose(); }
    TransitionManager& pan() { return *Scene::transitionManager; }
    // Frames until the pan completes; returns how many ran.
    int framesToComplete() {
        int n = 0;
        // The cap keeps a pan that does not complete from hanging the run; the caller then gets
        // 10000 back. The count includes the frame in which the end is noticed.
        while (pan().inTransition && n < 10000) {
            game.frame(frame);
            ++n;
        }
        return n;
    }

    GameHarness game;
    plat::Connection camera;
    std::vector<Pair> cameraChanges;
};

TEST_F(TransitionManagerTest, AForwardPanMovesBothScenesInLockStepForTravelOver400) {
    // Visible bounds 0 to 600, old right bound 800, new left bound -100: travel 1050, 2.625 s.
    auto from = sceneSpanning(0, 800);
    auto to = sceneSpanning(-100, 200);
    // The larger of two distances counts, plus 250: the old right edge from the view's left, 800 -
    // 0, or the view's right from the new left edge, 600 + 100 = 700. So the travel is 800 + 250 =
    // 1050, and at 400 units a second it lasts 2.625 s.
    pan().beginTransition(from.get(), to.get(), true);
    EXPECT_TRUE(pan().inTransition);
    EXPECT_EQ(pan().oldScene, from.get());
    EXPECT_EQ(pan().newScene, to.get());
    EXPECT_EQ(to->container->x.get(), 1050);
    EXPECT_EQ(from->container->x.get(), 0);
    EXPECT_FALSE(from->container->pointerEnabled);
    EXPECT_FALSE(to->container->pointerEnabled);

    const int frames = 168;  // 2.625 s
    for (int i = 1; i <= frames; ++i) {
        game.frame(frame);
        // The new scene runs from 1050 to 0 with the old one exactly one travel behind it, and the
        // camera value equals the old scene's x. At frame 84, half time, they stand at 525 and
        // -525.
        const double expected = 1050 * (1 - quadInOut(i * frame / 2.625));
        ASSERT_NEAR(to->container->x.get(), expected, 1e-9) << "frame " << i;
        ASSERT_NEAR(from->container->x.get(), expected - 1050, 1e-9) << "frame " << i;
        ASSERT_NEAR(pan().cameraSpeedCoef.get(), expected - 1050, 1e-9) << "frame " << i;
    }
    EXPECT_EQ(to->container->x.get(), 0);
    EXPECT_EQ(from->container->x.get(), -1050);
    EXPECT_TRUE(pan().inTransition);  // noticed at the runner's next advance
    game.frame(frame);
    EXPECT_FALSE(pan().inTransition);
    // Completion drops the old scene but keeps the new one, which can then serve as the old scene
    // of the next pan.
    EXPECT_EQ(pan().oldScene, nullptr);
    EXPECT_EQ(pan().newScene, to.get());
    EXPECT_TRUE(to->container->pointerEnabled);
    EXPECT_FALSE(from->container->pointerEnabled);
}

TEST_F(TransitionManagerTest, TheCameraDisplacementEndsAtZeroWithAStandStill) {
    for (const bool forward : {true, false}) {
        // Both directions run on the same manager, so the record has to start empty for each.
        cameraChanges.clear();
        auto from = sceneSpanning(0, 600);
        auto to = sceneSpanning(0, 600);
        pan().beginTransition(from.get(), to.get(), forward);
        framesToComplete();
        const double travel = 850;  // 600 + 250 either way
        ASSERT_GE(cameraChanges.size(), 3u);
        double extreme = 0;
        for (const auto& [now, before] : cameraChanges) {
            EXPECT_TRUE(forward ? now <= 0 : now >= 0);
            extreme = forward ? std::min(extreme, now) : std::max(extreme, now);
        }
        EXPECT_EQ(extreme, forward ? -travel : travel);
        const std::size_t n = cameraChanges.size();
        // The last two records are the reset from the full displacement to 0 and then a change
        // from 0 to 0. In that final pair now and before agree, which is the standstill; without
        // it the last thing a listener heard would be a jump of 850.
        EXPECT_EQ(cameraChanges[n - 1], Pair(0, 0));
        EXPECT_EQ(cameraChanges[n - 2], Pair(0, forward ? -travel : travel));
        EXPECT_EQ(pan().cameraSpeedCoef.get(), 0);
        EXPECT_FALSE(pan().cameraSpeedCoef.animating());
        from->displayEntity->detach();
        to->displayEntity->detach();
    }
}

TEST_F(TransitionManagerTest, ABackwardPanTweensTheOldSceneOnItsOwn) {
    auto from = sceneSpanning(-50, 650);  // travel 600 - (-50) + 250 = 900
    auto to = sceneSpanning(0, 600);
    pan().beginTransition(from.get(), to.get(), false);
    // Going backward, the new scene waits on the left at -900 and comes in to 0, while the old one
    // leaves to the right.
    EXPECT_EQ(to->container->x.get(), -900);
    EXPECT_TRUE(from->container->x.animating());
    EXPECT_EQ(from->container->x.target(), 900);
    const int frames = framesToComplete();
    EXPECT_EQ(frames, 145);  // 2.25 s, then the frame that notices the end
    EXPECT_EQ(to->container->x.get(), 0);
    EXPECT_EQ(from->container->x.get(), 900);
    EXPECT_EQ(cameraChanges[cameraChanges.size() - 2], Pair(0, 900));
}

TEST_F(TransitionManagerTest, AFreshSceneInTheViewTakesPressesOnItsPictures) {
    auto scene = sceneSpanning(20, 400);
    plat::Sprite& picture = *scene->displayEntity->children().front()->sprite();
    int presses = 0;
    picture.pointerDown.connect([&](plat::PointerEvent&) { ++presses; });
    auto pressPicture = [&] {
        // The point is worked out from the picture's present world matrix, so it follows the
        // container when the pan moves it.
        const plat::Vec2 p = plat::worldMatrix(*picture.owner()).apply({50, 50});
        game.harness.press(p.x, p.y);
    };
    pressPicture();
    EXPECT_EQ(presses, 1);
    pan().beginTransition(nullptr, scene.get(), true);
    pressPicture();  // not while it pans in
    EXPECT_EQ(presses, 1);
    framesToComplete();
    pressPicture();
    EXPECT_EQ(presses, 2);
}

TEST_F(TransitionManagerTest, APanWithoutOldSceneMovesTheNewOneAlone) {
    auto to = sceneSpanning(20, 400);
    pan().beginTransition(nullptr, to.get(), true);
    // From the new left edge at 20 to the view's right edge at 600 is 580, and 250 more makes 830.
    // At 400 units a second that takes 2.075 s.
    EXPECT_EQ(to->container->x.get(), 830);
    game.run(2.075, frame);  // a whole number of frames: 132.8 is not, so the end lies in frame 133
    EXPECT_TRUE(pan().inTransition);
    framesToComplete();
    EXPECT_EQ(to->container->x.get(), 0);
    EXPECT_TRUE(to->container->pointerEnabled);
}

// Scrolling in drops the margin of 250 on the new scene's side but keeps it on the old one's.
// First case: 100 + 250 = 350 loses to 600 - 100 = 500. Second: 700 + 250 = 950 beats 600 + 300 =
// 900. Scrolling out lifts 500 + 250 = 750 to the floor of 950, and where the castle stays or is
// absent, 750 stands.
TEST_F(TransitionManagerTest, TheTravelCoversTheCastleWhenItScrollsInOrOut) {
    struct Case {
        bool shownBefore, wanted;
        double oldLeft, oldRight, newLeft, newRight;
        double travel;
        bool shownAfterStart, shownAfterEnd;
    };
    // Scroll in: |600 - newLeft| - 0 beats nothing smaller. Scroll out: at least 600 + 350.
    // Scroll left and no castle: the plain candidates.
    for (const Case c : {Case{false, true, 0, 100, 100, 200, 500, true, true},
                         Case{false, true, 0, 700, -300, 200, 950, true, true},
                         Case{true, false, 0, 100, 100, 200, 950, true, false},
                         Case{true, true, 0, 100, 100, 200, 750, true, true},
                         Case{false, false, 0, 100, 100, 200, 750, false, false}}) {
        pan().castleBackgroundShown = c.shownBefore;
        auto from = sceneSpanning(c.oldLeft, c.oldRight);
        auto to = sceneSpanning(c.newLeft, c.newRight);
        to->wantsCastleBackground = c.wanted;
        pan().beginTransition(from.get(), to.get(), true);
        EXPECT_EQ(to->container->x.get(), c.travel) << c.shownBefore << c.wanted;
        // The flag turns true as a scroll in starts but turns false only when a scroll out has
        // ended, so the castle counts as shown during both pans.
        EXPECT_EQ(pan().castleBackgroundShown, c.shownAfterStart);
        framesToComplete();
        EXPECT_EQ(pan().castleBackgroundShown, c.shownAfterEnd);
        // Takes both scenes out of the view, so that the next case does not pan among the pictures
        // of this one.
        from->displayEntity->detach();
        to->displayEntity->detach();
    }
}

TEST_F(TransitionManagerTest, CompletionListenersRunNewestFirstBeforeInputReturns) {
    auto from = sceneSpanning(0, 600);
    auto to = sceneSpanning(0, 600);
    std::vector<std::string> calls;
    pan().beginTransition(from.get(), to.get(), true);
    // Listeners run while the pan still counts as under way: the old scene is set and the new one
    // takes no input, yet the camera value is already back at 0. Code run from here must not rely
    // on the pan being over.
    pan().onComplete.connectOnce([&] {
        calls.push_back("older");
        EXPECT_TRUE(pan().inTransition);
        EXPECT_EQ(pan().oldScene, from.get());
        EXPECT_FALSE(to->container->pointerEnabled);
        EXPECT_EQ(pan().cameraSpeedCoef.get(), 0);
    });
    pan().onComplete.connectOnce([&] { calls.push_back("newer"); });
    framesToComplete();
    EXPECT_EQ(calls, (std::vector<std::string>{"newer", "older"}));
    pan().beginTransition(to.get(), from.get(), true);
    framesToComplete();
    EXPECT_EQ(calls.size(), 2u);  // once-listeners are gone
}

TEST_F(TransitionManagerTest, ARefitDuringAPanChangesNeitherItsLengthNorItsEnd) {
    auto from = sceneSpanning(0, 600);
    auto to = sceneSpanning(0, 600);
    pan().beginTransition(from.get(), to.get(), true);  // travel 850, 2.125 s
    game.run(1, frame);
    // A new window shape must not restart or stretch the running tweens. The pan has 136 frames,
    // 64 of them are done, so 72 remain, plus the one that notices the end.
    game.harness.resize(1200, 400);
    const int frames = framesToComplete();
    EXPECT_EQ(frames, 136 - 64 + 1);
    EXPECT_EQ(from->container->x.get(), -850);
    EXPECT_EQ(to->container->x.get(), 0);
}

TEST_F(TransitionManagerTest, HiddenAndTransparentPicturesCountInTheBounds) {
    auto from = sceneSpanning(0, 100);
    auto to = sceneSpanning(0, 100);
    auto hidden = std::make_shared<plat::FillSprite>(plat::Color::rgb(0), 800, 10);
    hidden->visible = false;
    hidden->setAlpha(0);
    auto node = plat::Node::make("hidden");
    node->add(hidden);
    from->displayEntity->addChild(node);
    // Bounds ignore both visibility and alpha. Without the hidden picture the new scene's side
    // would decide, with 600 + 250 = 850.
    pan().beginTransition(from.get(), to.get(), true);  // old right bound 800: travel 1050
    EXPECT_EQ(to->container->x.get(), 1050);
}

}  // namespace

namespace {

// Started straight into level 1, so that the backdrops exist; the pans below start from it.
class PanWithBackdropsTest : public ::testing::Test {
protected:
    // The pan into level 1 has to end first, because the tests hand that level's scene,
    // pan().newScene, to beginTransition as the old scene.
    PanWithBackdropsTest() : game({.level = 1}) {
        game.start();
        game.load();
        game.finishPan();
    }
    TransitionManager& pan() { return *Scene::transitionManager; }
    // Null means that the castle hangs nowhere in the tree.
    const plat::Node* castleParent() { return pan().castleBackground->entity->parent(); }

    GameHarness game;
};

TEST_F(PanWithBackdropsTest, TheParallaxMovesWithTheSceneToItsPosition) {
    ASSERT_NE(ParallaxBackgrounds::instance, nullptr);
    auto& pos = ParallaxBackgrounds::instance->pos;
    const double start = pos.get();
    auto to = sceneSpanning(0, 600);
    to->backgroundPos = start + 1000;
    pan().beginTransition(pan().newScene, to.get(), true);
    const double travel = to->container->x.get();
    const double seconds = travel / 400;
    // Rounded down to whole frames, so the expected values below are taken at half * frame and not
    // at exactly half time.
    const int half = static_cast<int>(seconds / 2 / frame);
    for (int i = 0; i < half; ++i) game.frame(frame);
    EXPECT_NEAR(pos.get(), start + 1000 * quadInOut(half * frame / seconds), 1e-9);  // with the scene
    EXPECT_NEAR(to->container->x.get(), travel * (1 - quadInOut(half * frame / seconds)), 1e-9);
    game.run(seconds, frame);
    EXPECT_EQ(pos.get(), start + 1000);

    auto again = sceneSpanning(0, 600);
    again->backgroundPos = start + 1000;  // a restart: the backdrop stays
    std::vector<double> moves;
    auto watch = pos.changed.connect([&](double now, double) { moves.push_back(now); });
    pan().beginTransition(to.get(), again.get(), true);
    game.finishPan();
    // When the target equals the present position, listeners must hear nothing at all, not even a
    // change to the same value.
    EXPECT_TRUE(moves.empty());
    // The callback refers to the local `moves`, while pos outlives this body.
    watch.dispose();
}

TEST_F(PanWithBackdropsTest, TheCastleHangsInTheViewFromTheStartOfAScrollInToTheEndOfAScrollOut) {
    ASSERT_TRUE(pan().castleBackground);
    ASSERT_TRUE(SoundManager::backgroundEaser);
    // This refers to the easer and not to its playback, because the playback goes away while the
    // castle is shown and is there again after the scroll out.
    const SoundEaser& forest = *SoundManager::backgroundEaser;
    ASSERT_TRUE(forest.playback);
    EXPECT_GT(forest.playback->volume.target(), 0);
    EXPECT_EQ(castleParent(), nullptr);
    auto castle = sceneSpanning(0, 600);
    castle->wantsCastleBackground = true;
    pan().beginTransition(pan().newScene, castle.get(), true);  // scroll in
    EXPECT_EQ(castleParent(), Main::castleBackgroundEntity.get());
    EXPECT_TRUE(pan().castleBackgroundShown);
    EXPECT_EQ(forest.playback->volume.target(), 0);  // the forest falls silent as the pan starts
    game.finishPan();
    EXPECT_EQ(castleParent(), Main::castleBackgroundEntity.get());

    auto next = sceneSpanning(0, 600);
    next->wantsCastleBackground = true;
    const double wallBefore = pan().castleBackground->walls.front().sprite->x.get();
    pan().beginTransition(castle.get(), next.get(), true);  // scroll left
    const double travel = next->container->x.get();
    // The walls start where they stood and move with the scene; they do not jump by the travel.
    for (int i = 0; i < 8; ++i) {
        game.frame(frame);
        // The next scene starts at x = travel, where the difference is 0 and the wall stands at
        // wallBefore. From then on the wall shifts by as much as the scene has moved.
        ASSERT_NEAR(pan().castleBackground->walls.front().sprite->x.get(),
                    wallBefore + next->container->x.get() - travel, 1e-9)
            << "frame " << i;
    }
    game.finishPan();
    EXPECT_EQ(castleParent(), Main::castleBackgroundEntity.get());

    auto outside = sceneSpanning(0, 600);
    pan().beginTransition(next.get(), outside.get(), false);  // scroll out, backward
    EXPECT_EQ(-outside->container->x.get(), 950);             // 600 + 350 at least
    // A travel of 950 takes 2.375 s, so after 2 s the pan is still running and the castle must
    // still hang in the view.
    game.run(2, frame);
    EXPECT_TRUE(pan().castleBackgroundShown);
    EXPECT_EQ(castleParent(), Main::castleBackgroundEntity.get());
    EXPECT_FALSE(forest.playback);
    game.finishPan();
    EXPECT_FALSE(pan().castleBackgroundShown);
    EXPECT_EQ(castleParent(), nullptr);
    EXPECT_FALSE(pan().backgroundConnection.connected());
    ASSERT_TRUE(forest.playback);  // back outdoors, with music on
    EXPECT_GT(forest.playback->volume.target(), 0);
}

TEST_F(PanWithBackdropsTest, ALevelAskedForWhileThePanEndsIsIgnored) {
    const std::size_t starts = game.analytics.events.size();
    Scene* const level = pan().newScene;
    auto to = sceneSpanning(0, 600);
    pan().beginTransition(level, to.get(), true);
    // The request arrives while inTransition is still true, since completion listeners run before
    // the flag is cleared.
    pan().onComplete.connectOnce([] { Game::instance->transitionToLevel(1); });
    game.finishPan();
    EXPECT_FALSE(pan().inTransition);
    EXPECT_EQ(pan().newScene, to.get());
    EXPECT_EQ(game.analytics.events.size(), starts);  // no "Start level"
    // One more second would reveal a level that started late.
    game.run(1, frame);
    EXPECT_EQ(to->container->x.get(), 0);
    EXPECT_TRUE(to->container->pointerEnabled);
}

}  // namespace
