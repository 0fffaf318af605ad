/*
 * Checks the position and angle that the syncer writes to the sprite of its node, blended from the
 * old and the current pose by Game::alpha. Angles come in as radians and go out as degrees, a turn
 * takes the shorter way round, and an offset is turned along with the body. Game::alpha is global
 * and has to be set before each update; the tests reset it to 0 when done.
 */
#include "core/SpriteSyncer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/Game.hpp"
#include "platform/Sprite.hpp"

namespace {

constexpr double pi = std::numbers::pi;

// The getters hand out plain fields, so a case can set any pair of old and current poses without a
// physics world.
struct Pose : IPosition {
    double x = 0, y = 0, r = 0, ox = 0, oy = 0, orot = 0;
    std::optional<phys::Vec2> offset;
    double get_x() const override { return x; }
    double get_y() const override { return y; }
    double get_rotation() const override { return r; }
    double get_old_x() const override { return ox; }
    double get_old_y() const override { return oy; }
    double get_old_rotation() const override { return orot; }
    std::optional<phys::Vec2> get_offset() const override { return offset; }
};

TEST(SpriteSyncer, DrawsBetweenTheLastTwoPoses) {
    struct Case {
        const char* what;
        Pose pose;
        double alpha;
        double x, y, degrees;
    };
    Pose moving;
    moving.ox = 10, moving.oy = 20, moving.orot = 0, moving.x = 20, moving.y = 40, moving.r = 1;
    Pose wrap;
    wrap.orot = 3.0, wrap.r = -3.0;
    Pose halfTurn;
    halfTurn.orot = 0, halfTurn.r = pi;
    Pose offset;
    offset.x = offset.ox = 5, offset.y = offset.oy = 7, offset.r = offset.orot = pi / 2;
    offset.offset = phys::Vec2{10, 0};
    Pose still;
    still.x = still.ox = 3, still.y = still.oy = 4, still.r = still.orot = 0.25;
    // From 3.0 to -3.0 the short way is forwards by 2 pi - 6 = 0.283, and half of that ends at pi,
    // or 180 degrees. The offset of 10, 0 turned by a quarter becomes 0, 10, which moves the
    // sprite from 5, 7 to 5, 17.
    const Case cases[] = {
        {"alpha 0 stands at the old pose", moving, 0, 10, 20, 0},
        {"alpha near 1 stands almost at the current pose", moving, 0.999, 19.99, 39.98, 0.999 * 180 / pi},
        {"the short way across the wrap", wrap, 0.5, 0, 0, (3.0 + (2 * pi - 6.0) / 2) * 180 / pi},
        {"exactly half a turn stays", halfTurn, 0.5, 0, 0, 90},
        {"an offset turns with the body", offset, 0.3, 5, 17, 90},
        {"an unmoved body", still, 0.77, 3, 4, 0.25 * 180 / pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pose = std::make_shared<Pose>(c.pose);
        auto sprite = std::make_shared<plat::Sprite>();
        auto node = plat::Node::make();
        node->add(sprite);
        auto syncer = std::make_shared<SpriteSyncer>(pose);
        // The syncer is given the pose only; it finds the sprite through the node that both are
        // added to.
        node->add(syncer);
        Game::alpha = c.alpha;
        syncer->onUpdate(1.0 / 60);
        EXPECT_NEAR(sprite->x.get(), c.x, 1e-9);
        EXPECT_NEAR(sprite->y.get(), c.y, 1e-9);
        EXPECT_NEAR(sprite->rotation.get(), c.degrees, 1e-9);
    }
    Game::alpha = 0;
}

TEST(SpriteSyncer, TheWrapCaseShowsAboutHalfATurn) {
    auto pose = std::make_shared<Pose>();
    pose->orot = 3.0;
    pose->r = -3.0;
    auto sprite = std::make_shared<plat::Sprite>();
    auto node = plat::Node::make();
    node->add(sprite);
    auto syncer = std::make_shared<SpriteSyncer>(pose);
    node->add(syncer);
    Game::alpha = 0.5;
    syncer->onUpdate(0);
    EXPECT_NEAR(sprite->rotation.get(), 180, 0.01);  // forwards through pi, not back through 0
    Game::alpha = 0;
}

TEST(SpriteSyncer, AWildTurnBetweenTwoPosesIsFoldedIntoHalfATurnEitherWay) {
    auto pose = std::make_shared<Pose>();
    pose->r = 1e300;  // subtracting whole turns from this would never get below pi
    auto sprite = std::make_shared<plat::Sprite>();
    auto node = plat::Node::make();
    node->add(sprite);
    auto syncer = std::make_shared<SpriteSyncer>(pose);
    node->add(syncer);
    Game::alpha = 1;
    syncer->onUpdate(0);
    EXPECT_TRUE(std::isfinite(sprite->rotation.get()));
    // The old angle is 0 and alpha is 1, so the sprite shows the whole folded turn, which is at
    // most half a turn.
    EXPECT_LE(std::abs(sprite->rotation.get()), 180);
    Game::alpha = 0;
}

}  // namespace
