/*
 * Checks how MovieController plays named clips at 30 frames a second, signals frame changes, and
 * stops at the end on request. The fixture builds a small library in memory, installs it as
 * Game::library, and attaches a controller that loops "Run"; tests then feed it elapsed time
 * through onUpdate and compare the recorded frames. Starting another movie drops the listeners of
 * frameSignal, so tests that want frames of the new one connect again after the switch. The last
 * test covers the static helper that plays a single sprite once.
 */
#include "helper/MovieController.hpp"

#include <gtest/gtest.h>

#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "platform/Movie.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"
#include "platform/headless/Harness.hpp"

namespace {

constexpr double frameTime = 1.0 / 64;

// The frames lie side by side, 4 units apart, so the longest clip of 16 fills the 64 wide texture
// exactly. At 30 frames a second Run lasts 16/30, about 0.533 seconds, and Grab 0.4.
AnimationData clip(const std::string& name, int frames) {
    AnimationData a{name, 1, {}};
    for (int i = 0; i < frames; ++i) a.frames.push_back({i * 4, 0, 4, 4, -2, -4});
    return a;
}

class MovieControllerTest : public ::testing::Test {
protected:
    MovieControllerTest()
        : library({{"sheet", {clip("Run", 16), clip("Grab", 12), clip("Spin", 4)}}}, "",
                  [this](const std::string& name) {
                      return harness.solidTexture(64, 4, plat::Color::rgb(0xffffff), name);
                  }) {
        // Set before the controller is made and cleared in the destructor, since the global points
        // at a member of this fixture.
        Game::library = &library;
        movie = std::make_shared<MovieController>(std::vector<std::string>{"Run", "Grab"}, "Run");
        node = plat::Node::make("hero");
        node->add(movie);
        movie->frameSignal.connect([this](std::int32_t f) { frames.push_back(f); });
    }
    ~MovieControllerTest() override { Game::library = nullptr; }

    // Rounds up to whole steps: 0.2 seconds takes 13 steps of 1/64. The small tolerance keeps a
    // rounding error in the sum from adding a step.
    void advance(double seconds, double dt = frameTime) {
        for (double t = 0; t < seconds - 1e-12; t += dt) movie->onUpdate(dt);
    }

    // Declared before the library, whose texture callback uses it, so it is built first and
    // destroyed last.
    plat::headless::Harness harness;
    MyLibrary library;
    std::shared_ptr<MovieController> movie;
    std::shared_ptr<plat::Node> node;
    std::vector<std::int32_t> frames;
};

TEST_F(MovieControllerTest, LoopsAndSignalsEveryFrameChangeIncludingTheWrap) {
    EXPECT_EQ(movie->_root->parent(), node.get());
    EXPECT_EQ(movie->_root->sprite(), movie->currentSprite.get());
    // One long step goes from frame 0 to 15 (0.5323 * 30 = 15.97) and signals only the frame it
    // lands on. The next step passes the end at 0.5333 and wraps to 0.
    movie->onUpdate(16.0 / 30 - 0.001);
    EXPECT_EQ(movie->frame, 15);
    movie->onUpdate(0.002);
    EXPECT_EQ(movie->frame, 0);
    EXPECT_EQ(frames, (std::vector<std::int32_t>{15, 0}));
    EXPECT_EQ(movie->currentSprite, movie->nameToClip.at("Run")[0]);
}

TEST_F(MovieControllerTest, SignalsEachFrameOnceAtThirtyFramesASecond) {
    advance(1.0);
    // One second is 30 frame changes: 1 to 15, then 0 to 14 after the wrap. The starting frame 0
    // is not signalled.
    std::vector<std::int32_t> expected;
    for (int i = 1; i < 16; ++i) expected.push_back(i);
    for (int i = 0; i < 15; ++i) expected.push_back(i);
    EXPECT_EQ(frames, expected);
}

TEST_F(MovieControllerTest, AStopRequestHoldsTheLastFrameAndCallsBackOnce) {
    int calls = 0;
    movie->playOnce("Grab", [&] { ++calls; });
    movie->frameSignal.connect([this](std::int32_t f) { frames.push_back(f); });
    advance(12.0 / 30 + 0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(movie->paused);
    EXPECT_EQ(movie->frame, 11);
    EXPECT_EQ(movie->currentSprite, movie->nameToClip.at("Grab")[11]);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 11), 1);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 0), 0);
    // The movie is parked in the middle of its last frame, 11.5/30 = 0.3833, so rounding cannot
    // tip it into a neighbouring frame.
    EXPECT_NEAR(movie->position, 12.0 / 30 - 1.0 / 60, 1e-12);
}

TEST_F(MovieControllerTest, TheLastFrameIsNotSignalledAgainWhenAlreadyShown) {
    movie->playMovie("Grab");
    movie->frameSignal.connect([this](std::int32_t f) { frames.push_back(f); });
    movie->setPosition(11.5 / 30);
    EXPECT_EQ(frames, (std::vector<std::int32_t>{11}));
    movie->stopAtEnd();
    // Moves from 11.5/30 past the end at 12/30. The stop puts the movie back on frame 11, which is
    // already showing, so no signal is due.
    movie->onUpdate(1.0 / 30);
    EXPECT_EQ(frames, (std::vector<std::int32_t>{11}));
    EXPECT_TRUE(movie->paused);
}

TEST_F(MovieControllerTest, AnElapsedTimeLongerThanTheMovieCountsAsOneEnd) {
    int calls = 0;
    movie->playMovie("Grab");
    movie->onUpdate(0.9);  // two whole loops and a bit, no request yet
    // 0.9 modulo 0.4 is about 0.1, right on the border between frames 2 and 3, so the expected
    // value is worked out with the same floating-point arithmetic.
    EXPECT_EQ(movie->frame, static_cast<int>(std::floor(std::fmod(0.9, 0.4) * 30)));
    movie->stopAtEnd([&] { ++calls; });
    // Twelve and a half loops in one step still make one callback; the movie is then paused, so
    // the following step makes none.
    movie->onUpdate(5.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(movie->frame, 11);
    movie->onUpdate(5.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(MovieControllerTest, PlayOnceWithoutACallbackJustStops) {
    movie->playOnce("Grab");
    advance(1.0);
    EXPECT_TRUE(movie->paused);
    EXPECT_EQ(movie->frame, 11);
}

TEST_F(MovieControllerTest, SetPositionShowsItsFrameAtOnce) {
    movie->playMovie("Grab");
    movie->setPosition(0.3870967741935484);
    EXPECT_EQ(movie->frame, 11);
    EXPECT_EQ(movie->_root->sprite(), movie->nameToClip.at("Grab")[11].get());
}

TEST_F(MovieControllerTest, ListenersOfTheOldMovieNeverHearTheNewOne) {
    movie->playMovie("Grab");
    advance(0.2);
    EXPECT_TRUE(frames.empty());
}

TEST_F(MovieControllerTest, ACallbackCanStartTheNextMovie) {
    std::vector<std::string> log;
    // The callback must run after the old movie has been stopped; a pause applied afterwards would
    // freeze the movie that the callback has just started.
    movie->playOnce("Grab", [&] {
        log.push_back("grabbed");
        movie->playOnce("Run", [&] { log.push_back("ran"); });
    });
    advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"grabbed"}));
    EXPECT_EQ(movie->currentMovieName, "Run");
    EXPECT_FALSE(movie->paused);
    advance(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"grabbed", "ran"}));
}

TEST_F(MovieControllerTest, AFrameListenerThatSwitchesMoviesIsSafe) {
    movie->frameSignal.connect([this](std::int32_t f) {
        // Switches while the signal is still being sent, and drops the running listener with it.
        // Frame 15 does not exist in Grab's 12 frames, so the controller must not go on with the
        // old index.
        if (f == 15) movie->playMovie("Grab");
    });
    advance(1.0);
    EXPECT_EQ(movie->currentMovieName, "Grab");
    EXPECT_EQ(movie->currentSprite, movie->nameToClip.at("Grab")[static_cast<std::size_t>(movie->frame)]);
}

TEST_F(MovieControllerTest, WhilePausedThePointAndTheScriptStillMove) {
    movie->playOnce("Grab");
    advance(0.5);
    ASSERT_TRUE(movie->paused);
    // Pausing holds the frame only: the tween on x, the script and the offset still reach the
    // sprite, which ends at (100, -78) on frame 11.
    movie->offsetY = -78;
    movie->x.animateTo(100, 0.5);
    bool called = false;
    movie->script.run(plat::sequence(plat::delay(0.25), plat::call([&] { called = true; })));
    advance(0.5);
    EXPECT_TRUE(called);
    EXPECT_EQ(movie->x.get(), 100);
    EXPECT_EQ(movie->currentSprite->x.get(), 100);
    EXPECT_EQ(movie->currentSprite->y.get(), -78);
    EXPECT_EQ(movie->frame, 11);
}

TEST_F(MovieControllerTest, DetachingTakesTheFrameOutOfThePicture) {
    node->remove(*movie);
    EXPECT_EQ(movie->_root->parent(), nullptr);
}

TEST_F(MovieControllerTest, PlaySpriteOnceParksTheSpriteAfterOneWrap) {
    for (bool stopAtEnd : {true, false}) {
        SCOPED_TRACE(stopAtEnd ? "on its last frame" : "on its first frame");
        auto sprite = library.library.create("Spin");
        // Starts paused and partway in, to show that the helper resumes the sprite and waits for
        // the next wrap wherever it stands.
        sprite->setPosition(0.05);
        sprite->paused = true;
        MovieController::playSpriteOnce(*sprite, stopAtEnd);
        EXPECT_FALSE(sprite->paused);
        for (int i = 0; i < 20; ++i) sprite->onUpdate(frameTime);
        EXPECT_TRUE(sprite->paused);
        EXPECT_EQ(sprite->frameIndex(), stopAtEnd ? 3u : 0u);
        // A position equal to the duration has to show the last frame, index 3, and not wrap round
        // to the first.
        EXPECT_EQ(sprite->position(), stopAtEnd ? sprite->duration() : 0);
        sprite->paused = false;
        for (int i = 0; i < 20; ++i) sprite->onUpdate(frameTime);
        EXPECT_FALSE(sprite->paused);  // the hook served that one wrap only
    }
}

}  // namespace
