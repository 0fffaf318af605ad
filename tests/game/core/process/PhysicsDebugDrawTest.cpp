/*
 * Renders the physics outlines headless and checks pixel colours where known shapes have their
 * edges. Bodies are added first, then the overlay's clip is attached to the stage and one frame
 * run, so that the screenshot contains the drawing.
 */
#include "core/process/PhysicsDebugDraw.hpp"

#include <gtest/gtest.h>

#include <array>

#include "PhysicsFixture.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "physics/World.hpp"
#include "platform/Engine.hpp"
#include "platform/Node.hpp"
#include "platform/headless/Harness.hpp"

namespace {

class PhysicsDebugDrawTest : public PhysicsFixture {
protected:
    std::array<int, 3> pixel(const plat::headless::Image& image, int x, int y) const {
        // Pixels are stored row by row in four bytes, so (300, 250) on a 600-wide image starts at
        // (250 * 600 + 300) * 4. The fourth byte is left out.
        const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }
    plat::headless::Harness harness{{.stageWidth = 600, .stageHeight = 400}};
};

}  // namespace

TEST_F(PhysicsDebugDrawTest, OutlinesAreDrawnWhereTheShapesAre) {
    // A static tile (green outline) and a nail's square (yellow), drawn one design unit per pixel.
    auto tile = addItem(item(ObjectType::Ground, "GroundTile1", 300, 300));  // slab x 250..350, y 250..280
    auto nail = add(LevelLoader::prepareNail(100, 100), ObjectType::WoodenNail);  // 85..115
    auto entity = PhysicsDebugDraw::makeEntity();
    const auto gfx = entity->getComponent<GraphicsComponent>();
    EXPECT_EQ(gfx->layerName, "heroLayer");
    harness.engine().root().addChild(gfx->mc);
    harness.frame(1.0 / 64);
    const plat::headless::Image shot = harness.screenshot();

    const auto onTileTop = pixel(shot, 300, 250);
    EXPECT_GT(onTileTop[1], 150);
    EXPECT_LT(onTileTop[0], 100);
    // This is 15 below the top edge and well inside the slab, so a filled shape would give the
    // edge colour here too.
    const auto insideTile = pixel(shot, 300, 265);
    EXPECT_NE(insideTile, onTileTop);  // outlines only
    // The middle of the nail's left edge, where high red and green with low blue make yellow.
    const auto onNail = pixel(shot, 85, 100);
    EXPECT_GT(onNail[0], 150);
    EXPECT_GT(onNail[1], 150);
    EXPECT_LT(onNail[2], 100);
}
