#include "core/components/BodyComponent.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "Config.hpp"
#include "core/Game.hpp"
#include "core/SpriteSyncer.hpp"
#include "data/BodyRecord.hpp"
#include "physics/World.hpp"
#include "platform/Sprite.hpp"

namespace {

TEST(BodyComponent, FollowsTheBodyAndItsRecordedOldPose) {
    phys::World world({0, 300});
    auto body = world.createBody({.type = phys::BodyType::Dynamic, .position = {10, 20}, .angle = 0.5});
    phys::Body& b = *body;
    BodyComponent component(std::move(body));
    // Without a record the old pose is the current one, so the sprite sits on the body.
    EXPECT_EQ(component.get_old_x(), component.get_x());
    EXPECT_EQ(component.get_old_y(), component.get_y());
    EXPECT_EQ(component.get_old_rotation(), component.get_rotation());
    EXPECT_NEAR(component.get_x(), 10, 1e-4);  // the engine keeps single precision
    EXPECT_NEAR(component.get_y(), 20, 1e-4);
    EXPECT_NEAR(component.get_rotation(), 0.5, 1e-6);
    BodyRecord& record = bodyRecord(b);
    record.oldX = 1;
    record.oldY = 2;
    record.oldRotation = 3;
    b.setTransform({30, 40}, -1);
    EXPECT_NEAR(component.get_x(), 30, 1e-4);
    EXPECT_NEAR(component.get_y(), 40, 1e-4);
    EXPECT_NEAR(component.get_rotation(), -1, 1e-6);
    EXPECT_EQ(component.get_old_x(), 1);
    EXPECT_EQ(component.get_old_y(), 2);
    EXPECT_EQ(component.get_old_rotation(), 3);
}

TEST(BodyComponent, ItsSpriteSitsOnTheBodyUntilAnOffsetIsSetThatTurnsWithIt) {
    phys::World world({0, 300});
    auto component = std::make_shared<BodyComponent>(
        world.createBody({.type = phys::BodyType::Dynamic, .position = {100, 50}, .angle = 0}));
    auto node = plat::Node::make();
    auto sprite = std::make_shared<plat::Sprite>();
    node->add(sprite);
    auto syncer = std::make_shared<SpriteSyncer>(component);
    node->add(syncer);
    Game::alpha = 1;
    syncer->onUpdate(1.0 / 60);
    EXPECT_NEAR(sprite->x.get(), 100, 1e-4);
    EXPECT_NEAR(sprite->y.get(), 50, 1e-4);

    component->set_offset({3, -4});
    syncer->onUpdate(1.0 / 60);
    EXPECT_NEAR(sprite->x.get(), 103, 1e-4);
    EXPECT_NEAR(sprite->y.get(), 46, 1e-4);

    component->body->setTransform({100, 50}, std::numbers::pi / 2);  // a quarter turn clockwise
    bodyRecord(*component->body).oldRotation = std::numbers::pi / 2;
    syncer->onUpdate(1.0 / 60);
    EXPECT_NEAR(sprite->x.get(), 104, 1e-4);
    EXPECT_NEAR(sprite->y.get(), 53, 1e-4);
    Game::alpha = 0;
}

TEST(Config, CallbackKindsAreFreshDistinctBits) {
    Config::initialize();
    const std::uint32_t kinds[] = {Config::platformType, Config::trampolineType, Config::woodenType,
                                   Config::hardBlockType, Config::platformBlockType};
    std::uint32_t seen = 0;
    for (std::uint32_t kind : kinds) {
        EXPECT_EQ(kind & (kind - 1), 0u);  // one bit
        EXPECT_NE(kind, 0u);
        EXPECT_EQ(seen & kind, 0u);
        seen |= kind;
    }
    EXPECT_EQ(Config::staticsIF, (phys::Filter{2, 1}));
    EXPECT_EQ(Config::guardIF, (phys::Filter{4, 1}));
}

}  // namespace
