#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/components/BodyComponent.hpp"
#include "core/components/DisplayComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/LayerComponent.hpp"
#include "entity/interests/Interests.hpp"
#include "physics/World.hpp"

namespace {

// The processes' masks (37 for the display process, 64 for physics, 72 for guards) count on these.
TEST(Components, EachRecordOwnsItsBitAndOnlyPicturesConcernTheDisplayProcess) {
    phys::World world({0, 300});
    struct Case {
        const char* what;
        std::shared_ptr<IComponent> component;
        std::int32_t bit;
        bool display;
    };
    const Case cases[] = {
        {"display", std::make_shared<DisplayComponent>(), 1, true},
        {"graphics", std::make_shared<GraphicsComponent>(), 4, true},
        {"layer", std::make_shared<LayerComponent>("layer0"), 32, true},
        {"body", std::make_shared<BodyComponent>(world.createBody({})), 64, false},
    };
    std::int32_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.component->getBit(), c.bit);
        EXPECT_EQ(seen & c.bit, 0);
        seen |= c.bit;
        EXPECT_EQ(Interests::any(37).isInterested(c.bit), c.display);
        EXPECT_EQ(Interests::any(64).isInterested(c.bit), c.bit == 64);
    }
    // Rules (2), guard (8) and hero (16) bits alone are no concern of the display process either.
    EXPECT_FALSE(Interests::any(37).isInterested(2 | 8 | 16 | 64 | 128));
}

}  // namespace
