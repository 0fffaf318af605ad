/*
 * Checks how the 600 x 400 design area is fitted to stages of other sizes: the scale, the view's
 * offset, the visible bounds in design units and the stretched background. The results live in
 * static members of Utils and Main, which the fixture sets up and puts back around each test. A
 * refit stores the new values first and then dispatches Utils::resized.
 */
#include "Utils.hpp"

#include <gtest/gtest.h>

#include "Main.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"
#include "platform/headless/Harness.hpp"

namespace {

class UtilsTest : public ::testing::Test {
protected:
    UtilsTest() {
        Main::engine = &harness.engine();
        Main::viewSprite = std::make_shared<plat::Sprite>();
        // 7 x 3 has neither the design's proportions nor those of a tested stage, so the
        // background must be scaled separately in x and y.
        Main::background = std::make_shared<plat::ImageSprite>(
            harness.solidTexture(7, 3, plat::Color::rgb(0x3366aa), "background"));
        connection = Utils::resized.connect([this] { ++refits; });
    }
    ~UtilsTest() override {
        // The listener captures this fixture, so it must go before the fixture does. The static
        // bounds outlive the test and return to the unscaled design area.
        connection.dispose();
        Main::engine = nullptr;
        Main::viewSprite = nullptr;
        Main::background = nullptr;
        Utils::leftX = 0, Utils::rightX = 600, Utils::topY = 0, Utils::bottomY = 400, Utils::currentScale = 1;
    }

    plat::headless::Harness harness;
    plat::Connection connection;
    int refits = 0;
};

TEST_F(UtilsTest, FitsTheDesignAreaUniformlyAndCentred) {
    struct Case {
        int w, h;
        double scale, viewX, viewY, left, right, top, bottom;
    };
    // The smaller ratio wins: 1280 x 720 gives min(1280 / 600, 720 / 400) = 1.8. The area is then
    // 1080 wide, which leaves 100 pixels on each side, or 100 / 1.8 = 55.56 design units, so the
    // bounds are -55.56 and 655.56.
    const Case cases[] = {
        {960, 640, 1.6, 0, 0, 0, 600, 0, 400},
        {1280, 720, 1.8, 100, 0, -55.555556, 655.555556, 0, 400},
        {1024, 768, 1024.0 / 600, 0, 42.666667, 0, 600, -25, 425},
        {2340, 1080, 2.7, 360, 0, -133.333333, 733.333333, 0, 400},
        {1080, 2340, 1.8, 0, 810, 0, 600, -450, 850},
        {600, 400, 1, 0, 0, 0, 600, 0, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        harness.resize(c.w, c.h);
        Utils::handleResize();
        EXPECT_NEAR(Utils::currentScale, c.scale, 1e-9);
        EXPECT_NEAR(Main::viewSprite->scaleX.get(), c.scale, 1e-9);
        EXPECT_NEAR(Main::viewSprite->scaleY.get(), c.scale, 1e-9);
        EXPECT_NEAR(Main::viewSprite->x.get(), c.viewX, 1e-5);
        EXPECT_NEAR(Main::viewSprite->y.get(), c.viewY, 1e-5);
        EXPECT_NEAR(Utils::leftX, c.left, 1e-5);
        EXPECT_NEAR(Utils::rightX, c.right, 1e-5);
        EXPECT_NEAR(Utils::topY, c.top, 1e-5);
        EXPECT_NEAR(Utils::bottomY, c.bottom, 1e-5);
        // Equal margins on both sides cancel out, so opposite bounds add up to the design size.
        EXPECT_NEAR(Utils::leftX + Utils::rightX, 600, 1e-9);
        EXPECT_NEAR(Utils::topY + Utils::bottomY, 400, 1e-9);
        // The background covers the stage exactly, whatever its own proportions.
        EXPECT_NEAR(Main::background->scaleX.get() * 7, c.w, 1e-9);
        EXPECT_NEAR(Main::background->scaleY.get() * 3, c.h, 1e-9);
    }
}

TEST_F(UtilsTest, EveryRefitDispatchesResizedOnceEvenWithoutAChange) {
    harness.resize(960, 640);
    Utils::handleResize();
    Utils::handleResize();
    // One for each handleResize(); resizing the harness adds none by itself.
    EXPECT_EQ(refits, 2);
}

TEST_F(UtilsTest, ListenersHearTheNewBoundsNewestFirst) {
    // Declared before the connections, so it outlives the listeners that write to it.
    std::vector<std::string> heard;
    plat::ScopedConnection first =
        Utils::resized.connect([&] { heard.push_back("first " + std::to_string(Utils::rightX)); });
    plat::ScopedConnection second = Utils::resized.connect([&] { heard.push_back("second"); });
    Utils::setOptimalScale(1280, 720);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "second");
    // Nine characters, "first 655", leave out the decimals; the value shows that rightX was
    // already new when the listener ran.
    EXPECT_EQ(heard[1].substr(0, 9), "first 655");
}

TEST_F(UtilsTest, AStageWithoutAreaKeepsTheLastFit) {
    Utils::setOptimalScale(1280, 720);
    Utils::setOptimalScale(0, 720);
    EXPECT_NEAR(Utils::currentScale, 1.8, 1e-9);
    EXPECT_NEAR(Utils::rightX, 655.555556, 1e-5);
    // The stage without width changes no bounds, yet still dispatches resized.
    EXPECT_EQ(refits, 2);
}

}  // namespace
