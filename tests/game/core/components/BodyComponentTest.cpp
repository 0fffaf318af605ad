/*
 * Checks that a body component reads its current pose live from the physics body and its old pose
 * from the record kept for that body, falling back to the current pose while there is no record.
 * It also covers the optional offset and the bit values that Config hands out for callback kinds.
 */
#include "core/components/BodyComponent.hpp"

#include <gtest/gtest.h>

#include "Config.hpp"
#include "data/BodyRecord.hpp"
#include "physics/World.hpp"

namespace {

TEST(BodyComponent, FollowsTheBodyAndItsRecordedOldPose) {
    phys::World world({0, 300});
    auto body = world.createBody({.type = phys::BodyType::Dynamic, .position = {10, 20}, .angle = 0.5});
    // Taken before the move empties the pointer; the body itself stays where it is, so the
    // reference remains valid.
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
    // Moving the body leaves its record alone, so the old pose stays at 1, 2, 3. Those values do
    // not pass through the engine and compare exactly.
    b.setTransform({30, 40}, -1);
    EXPECT_NEAR(component.get_x(), 30, 1e-4);
    EXPECT_NEAR(component.get_y(), 40, 1e-4);
    EXPECT_NEAR(component.get_rotation(), -1, 1e-6);
    EXPECT_EQ(component.get_old_x(), 1);
    EXPECT_EQ(component.get_old_y(), 2);
    EXPECT_EQ(component.get_old_rotation(), 3);
}

TEST(BodyComponent, HasNoOffsetUntilOneIsSet) {
    phys::World world({0, 300});
    BodyComponent component(world.createBody({}));
    EXPECT_FALSE(component.get_offset());
    const phys::Vec2 set = component.set_offset({3, -4});
    EXPECT_EQ(set, (phys::Vec2{3, -4}));
    EXPECT_EQ(component.get_offset(), (phys::Vec2{3, -4}));
    EXPECT_TRUE(component.constraints.empty());
    EXPECT_FALSE(component.isSideBarrel);
}

TEST(Config, CallbackKindsAreFreshDistinctBits) {
    Config::initialize();
    const std::uint32_t kinds[] = {Config::platformType, Config::trampolineType, Config::woodenType,
                                   Config::hardBlockType, Config::platformBlockType};
    std::uint32_t seen = 0;
    for (std::uint32_t kind : kinds) {
        // Clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. Zero would pass as well, so the
        // next check rules it out.
        EXPECT_EQ(kind & (kind - 1), 0u);  // one bit
        EXPECT_NE(kind, 0u);
        EXPECT_EQ(seen & kind, 0u);
        seen |= kind;
    }
    EXPECT_EQ(Config::staticsIF, (phys::Filter{2, 1}));
    EXPECT_EQ(Config::guardIF, (phys::Filter{4, 1}));
}

}  // namespace
