/*
 * Checks the layer of drifting clouds: how many there are, where they are laid, and how time, a
 * camera pan and a refit move them. Clouds::initialize hangs the layer on a node and publishes it
 * as Clouds::instance, and disposing the node clears that again. The transition manager's
 * cameraSpeedCoef sets the static Clouds::cameraDistance, which onUpdate adds to the drift by a
 * share for each cloud. The globals and the view must be in place before initialize, so the
 * fixture sets them and leaves that call to the tests.
 */
#include "graphics/Clouds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "Utils.hpp"
#include "VisibleBounds.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "menu/Scene.hpp"
#include "menu/TransitionManager.hpp"
#include "platform/Input.hpp"
#include "platform/Sprite.hpp"
#include "platform/headless/Harness.hpp"

namespace {

std::vector<AnimationData> cloudSymbols(int count = 10) {
    std::vector<AnimationData> symbols;
    for (int i = 1; i <= count; ++i)
        symbols.push_back({"sky.Cloud" + std::to_string(i), 1, {{(i - 1) * 4, 0, 40, 20, -20, -10}}});
    return symbols;
}

class CloudsTest : public ::testing::Test {
protected:
    CloudsTest() : CloudsTest(10) {}
    explicit CloudsTest(int pictures)
        : library({{"sky", cloudSymbols(pictures)}}, "", [this](const std::string& name) {
              return harness.solidTexture(80, 20, plat::Color::rgb(0xffffff), name);
          }) {
        // Set here but not yet used for clouds, so a test can still put in its own random source
        // or view before it calls initialize.
        Game::library = &library;
        Main::random = &random;
        Scene::transitionManager = &pan;
        setBounds(0, 600, 0, 400);
        harness.engine().root().addChild(node);
    }
    ~CloudsTest() override {
        // Goes first, while the globals are still set, and takes the clouds and Clouds::instance
        // with it. The node is shared, so letting go of the pointer alone would not do this at a
        // definite moment.
        node->dispose();
        Utils::resized.disconnectAll();
        setBounds(0, 600, 0, 400);
        Game::library = nullptr;
        Main::random = nullptr;
        Scene::transitionManager = nullptr;
    }
    // Valid only between initialize and the disposal of the node, as the pointer is null outside
    // that time.
    Clouds& clouds() { return *Clouds::instance; }
    // A reference into the layer's own list. Fetch it again after a refit that changes the number
    // of clouds.
    Cloud& cloud(std::size_t i) { return clouds().clouds.at(i); }

    plat::headless::Harness harness;
    MyLibrary library;
    plat::SplitMix64Random random{11};
    TransitionManager pan;
    std::shared_ptr<plat::Node> node = plat::Node::make("clouds");
};

}  // namespace

TEST_F(CloudsTest, TheFirstLayoutSpreadsThirteenCloudsOverTheSkyAtTheDesignWidth) {
    Clouds::initialize(node);
    ASSERT_NE(Clouds::instance, nullptr);
    EXPECT_EQ(Clouds::entity, node.get());
    ASSERT_EQ(clouds().clouds.size(), 13u);
    ASSERT_EQ(node->children().size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
        const Cloud& c = cloud(i);
        EXPECT_EQ(node->children()[i], c.entity);
        EXPECT_EQ(c.entity->sprite(), c.sprite.get());
        EXPECT_GE(c.sprite->x.get(), 0);
        // The first layout fills from 0 to 1000 units past the right edge, so more clouds are
        // already waiting outside the view.
        EXPECT_LT(c.sprite->x.get(), 1600);
        EXPECT_GE(c.sprite->y.get(), 0);
        EXPECT_LT(c.sprite->y.get(), 300);
        EXPECT_GE(c.depth, 0);
        EXPECT_LT(c.depth, 1);
        // The depth runs from 0 up to 1, which gives speeds from 60 down to just above 15.
        EXPECT_DOUBLE_EQ(c.speed, (1 - c.depth) * 45 + 15);
        EXPECT_FALSE(c.sprite->pixelSnapping);
        EXPECT_EQ(c.sprite->anchorX.get(), 20);  // the symbol's own anchor and scale
        EXPECT_EQ(c.sprite->scaleX.get(), 1);
        EXPECT_EQ(c.sprite->alpha.get(), 1);
    }
    // Kept as the base from which the next refit scales the heights.
    EXPECT_EQ(clouds().oldHeight, 400);
    ASSERT_NE(node->sprite(), nullptr);
    EXPECT_FALSE(node->sprite()->pointerEnabled);
    EXPECT_EQ(node->get<Clouds>(), Clouds::instance);
}

TEST_F(CloudsTest, EachCloudDrawsItsPictureDepthPlaceAndHeightInThatOrder) {
    plat::ScriptedRandom scripted;
    // Picture, depth, x, y for each of the 13 clouds.
    for (int i = 0; i < 13; ++i) scripted.script({(i % 10) / 10.0 + 0.05, 0.5, 0.25, 0.5});
    Main::random = &scripted;
    Clouds::initialize(node);
    // All 52 draws are used, four for each cloud, so a further draw anywhere in the layout would
    // upset the order.
    EXPECT_EQ(scripted.remaining(), 0u);
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(cloud(i).entity->name, Clouds::cloudNames[i % 10]);
        EXPECT_EQ(cloud(i).sprite->texture, library.symbols.at(Clouds::cloudNames[i % 10]).texture);
        EXPECT_EQ(cloud(i).depth, 0.5);
        EXPECT_EQ(cloud(i).speed, 37.5);
        // 0.25 of the 1600 units from 0 to 1000 past the right edge; below, 0.5 of 300 gives 150.
        EXPECT_EQ(cloud(i).sprite->x.get(), 400);
        EXPECT_EQ(cloud(i).sprite->y.get(), 150);
    }
}

TEST_F(CloudsTest, OneCloudForEachTwoHundredUnitsOfTheRightEdgePlusTwoThousand) {
    // (rightX + 2000) / 200 is rounded up. 800 gives exactly 14 and 1000 exactly 15, while 1000.01
    // already needs a sixteenth cloud.
    const std::pair<double, std::size_t> cases[] = {
        {600, 13}, {655.5555555555555, 14}, {700, 14}, {800, 14}, {900, 15}, {1000, 15}, {1000.01, 16}};
    for (const auto& [right, count] : cases) {
        setBounds(600 - right, right, 0, 400);
        auto fresh = plat::Node::make("clouds");
        Clouds::initialize(fresh);
        EXPECT_EQ(Clouds::instance->clouds.size(), count) << "rightX " << right;
        // Each layer is disposed before the next is made, since all of them publish themselves
        // through the one static instance.
        fresh->dispose();
        Utils::resized.disconnectAll();
    }
    EXPECT_EQ(Clouds::instance, nullptr);
}

TEST_F(CloudsTest, AWiderRefitAddsCloudsBeyondTheRightEdgeAndANarrowerOneDropsTheNewest) {
    Clouds::initialize(node);
    std::vector<double> xs, ys;
    for (const Cloud& c : clouds().clouds) xs.push_back(c.sprite->x.get()), ys.push_back(c.sprite->y.get());

    refit(-100, 700, 0, 400);
    ASSERT_EQ(clouds().clouds.size(), 14u);
    // A cloud added later starts 200 to 1200 units past the right edge, here 700, so it cannot
    // appear in the middle of the visible sky.
    EXPECT_GE(cloud(13).sprite->x.get(), 900);
    EXPECT_LT(cloud(13).sprite->x.get(), 1900);
    EXPECT_EQ(node->children().back(), cloud(13).entity);
    // Keeps the entity alive after the layer has dropped it, so that its disposal can be seen.
    auto added = cloud(13).entity;

    refit(0, 600, 0, 400);
    ASSERT_EQ(clouds().clouds.size(), 13u);
    EXPECT_TRUE(added->disposed());
    EXPECT_EQ(node->children().size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(cloud(i).sprite->x.get(), xs[i]);
        EXPECT_EQ(cloud(i).sprite->y.get(), ys[i]);
    }
}

TEST_F(CloudsTest, ARefitOfTheHeightRescalesEveryCloudsHeightOnly) {
    Clouds::initialize(node);
    std::vector<double> xs, ys;
    for (const Cloud& c : clouds().clouds) xs.push_back(c.sprite->x.get()), ys.push_back(c.sprite->y.get());
    refit(0, 600, -50, 450);  // a view reaching above the design area: no cloud goes above 0
    refit(0, 600, -100, 500);
    ASSERT_EQ(clouds().clouds.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(cloud(i).sprite->x.get(), xs[i]);
        // The scale follows the bottom edge and not the height of the view: 450 / 400 and then 500
        // / 450 make 1.25, whereas the heights 400 and 600 would make 1.5.
        EXPECT_DOUBLE_EQ(cloud(i).sprite->y.get(), ys[i] * 1.25);
        EXPECT_GE(cloud(i).sprite->y.get(), 0);
    }
    const double y = cloud(0).sprite->y.get();
    // The bottom edge stays at 500, so a change of width leaves the heights alone.
    refit(-10, 610, -100, 500);
    EXPECT_EQ(cloud(0).sprite->y.get(), y);
    EXPECT_EQ(clouds().oldHeight, 500);
}

TEST_F(CloudsTest, WithoutAPanCloudsDriftLeftByTheirSpeedAlone) {
    Clouds::initialize(node);
    Cloud& near = cloud(0);
    Cloud& far = cloud(1);
    near.depth = 0, near.speed = 60;
    far.depth = 0.5, far.speed = 37.5;
    near.sprite->x.set(500), far.sprite->x.set(500);
    // 1/64 is exact in binary, so the 64 steps add up to just one second and each cloud moves by
    // its speed.
    for (int i = 0; i < 64; ++i) clouds().onUpdate(1.0 / 64);
    EXPECT_NEAR(near.sprite->x.get(), 440, 1e-9);
    EXPECT_NEAR(far.sprite->x.get(), 462.5, 1e-9);
    // The engine caps a long frame at one second.
    harness.frame(5);
    // A frame of five seconds moves the cloud by one second's 60 units, not by 300. It also shows
    // that the engine reaches the layer through its node.
    EXPECT_NEAR(near.sprite->x.get(), 380, 1e-9);
}

TEST_F(CloudsTest, ACloudPastTheLeftEdgeComesBackBeyondTheRightOneInTheSameFrame) {
    setBounds(-50, 650, 0, 400);
    Clouds::initialize(node);
    Cloud& c = cloud(0);
    const auto texture = c.sprite->texture;
    const auto entity = c.entity;
    c.depth = 0, c.speed = 60;
    // The limit is leftX - 1000, here -1050. The first update ends at -1049.6 and the second would
    // reach -1079.6.
    c.sprite->x.set(-1049);
    clouds().onUpdate(0.01);  // -1049.6: still short of leftX - 1000
    EXPECT_NEAR(c.sprite->x.get(), -1049.6, 1e-9);
    clouds().onUpdate(0.5);
    // It returns 200 to 1200 units past the right edge at 650, the same range that a refit uses
    // for added clouds.
    EXPECT_GE(c.sprite->x.get(), 850);
    EXPECT_LT(c.sprite->x.get(), 1850);
    EXPECT_GE(c.sprite->y.get(), 0);
    EXPECT_LT(c.sprite->y.get(), 300);
    EXPECT_DOUBLE_EQ(c.speed, (1 - c.depth) * 45 + 15);
    // The cloud is moved and not replaced: picture, entity and place among the children stay, so
    // the drawing order does not change.
    EXPECT_EQ(c.sprite->texture, texture);
    EXPECT_EQ(c.entity, entity);
    EXPECT_EQ(node->children()[0], entity);
}

TEST_F(CloudsTest, TheCameraCarriesEachCloudByItsDepthUntilThePanEnds) {
    Clouds::initialize(node);
    Cloud& c = cloud(0);
    c.depth = 0.5, c.speed = 37.5;
    c.sprite->x.set(500);
    pan.cameraSpeedCoef.set(-100);
    // The distance is the change in the coefficient, new less old: 0 to -100 gives -100, and the
    // return to 0 gives +100.
    EXPECT_EQ(Clouds::cameraDistance, -100);
    // With no time passing there is no drift, so the whole move is the camera's: half of -100 at a
    // depth of 0.5.
    clouds().onUpdate(0.0);
    EXPECT_DOUBLE_EQ(c.sprite->x.get(), 450);
    clouds().onUpdate(0.0);  // the last change holds until the next one
    EXPECT_DOUBLE_EQ(c.sprite->x.get(), 400);
    pan.cameraSpeedCoef.set(0);
    EXPECT_EQ(Clouds::cameraDistance, 100);
    // Equal old and new values make a change of 0, which stops the carrying. Without it the last
    // change would be applied again on each update.
    pan.cameraSpeedCoef.changed.emit(0, 0);
    EXPECT_EQ(Clouds::cameraDistance, 0);
    clouds().onUpdate(0.0);
    EXPECT_DOUBLE_EQ(c.sprite->x.get(), 400);

    // Carried far to the right by a backward pan, a cloud is left to drift back.
    pan.cameraSpeedCoef.set(5000);
    clouds().onUpdate(0.0);
    // 400 plus half of 5000. This is far beyond the range in which clouds are laid, yet there is
    // no limit on the right as there is on the left.
    EXPECT_DOUBLE_EQ(c.sprite->x.get(), 2900);
    pan.cameraSpeedCoef.set(0);
    pan.cameraSpeedCoef.changed.emit(0, 0);
    clouds().onUpdate(1.0);
    EXPECT_DOUBLE_EQ(c.sprite->x.get(), 2862.5);
}

TEST_F(CloudsTest, APressOverACloudNeverFindsIt) {
    Clouds::initialize(node);
    int pressed = 0;
    for (Cloud& c : clouds().clouds) {
        c.sprite->pointerDown.connect([&](plat::PointerEvent&) { ++pressed; });
        // Every cloud is put under the point that is pressed, so a single one that answered would
        // be counted.
        c.sprite->setXY(300, 200);
    }
    // The layer's own sprite has its pointer switched off, and that covers the clouds beneath it
    // too.
    EXPECT_EQ(plat::hitTest(harness.engine().root(), {300, 200}), nullptr);
    harness.press(300, 200);
    EXPECT_EQ(pressed, 0);
}

TEST(CloudsPictures, AMissingCloudPictureIsReportedByName) {
    plat::headless::Harness harness;
    // Nine pictures, while the draw of 0.95 picks the tenth name.
    MyLibrary library({{"sky", cloudSymbols(9)}}, "", [&](const std::string& name) {
        return harness.solidTexture(80, 20, plat::Color::rgb(0xffffff), name);
    });
    plat::ScriptedRandom random({0.95});
    Game::library = &library;
    Main::random = &random;
    try {
        // A cloud takes its picture as it is built, so the error comes without a layer or a node.
        Cloud cloud;
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Cloud10\""), std::string::npos) << e.what();
    }
    // There is no fixture here, so the globals are cleared by hand; the library and random source
    // they point to end with this test.
    Game::library = nullptr;
    Main::random = nullptr;
}

TEST(CloudsInTheGame, StartUpHangsTheCloudsUnderTheirNodeAndThePansCarryThem) {
    fixture::GameHarness game({.level = 1});
    game.start();
    game.load();
    ASSERT_NE(Clouds::instance, nullptr);
    EXPECT_EQ(Clouds::entity, Main::cloudEntity.get());
    // The first child is drawn before its siblings, so the clouds lie behind the rest of the view.
    EXPECT_EQ(Main::view->children().front(), Main::cloudEntity);
    EXPECT_EQ(Clouds::instance->clouds.size(), 13u);
    // The game opens with a pan, and the check of the camera distance below depends on its still
    // running.
    ASSERT_TRUE(Scene::transitionManager->inTransition);
    game.frame();
    game.frame();
    EXPECT_LT(Clouds::cameraDistance, 0);  // a forward pan carries them left
    game.finishPan();
    EXPECT_EQ(Clouds::cameraDistance, 0);
    // Takes down the node along with the layer, so no stale instance is left for a later test.
    Main::reset();
    EXPECT_EQ(Clouds::instance, nullptr);
}
