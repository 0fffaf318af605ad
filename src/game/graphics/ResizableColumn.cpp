/*
 * Cuts one picture into top, middle and bottom slices, each on its own node, and fits them to a
 * height. The constructor fixes the horizontal centring and the upper offsets. Resizing then moves
 * only the bottom slice and stretches only the middle one, so the ends keep their shape.
 */
#include "graphics/ResizableColumn.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "platform/Node.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"

namespace {

constexpr int topRows = 35;
constexpr int bottomRow = 290;
constexpr int bottomRows = 27;

std::shared_ptr<plat::ImageSprite> slice(plat::Node& parent, const plat::Texture& picture, int y, int rows) {
    auto sprite = std::make_shared<plat::ImageSprite>(picture.sub(0, y, picture.width(), rows));
    sprite->pixelSnapping = false;  // the slices meet without a gap at any scale
    auto node = plat::Node::make("column slice");
    node->add(sprite);
    parent.addChild(node);
    return sprite;
}

}  // namespace

ResizableColumn::ResizableColumn()
    : entity(plat::Node::make("castle column")), sprite(std::make_shared<plat::Sprite>()) {
    const auto picture = Game::library->getTexture("CastleColumn");
    // 62 is the 35 top rows plus the 27 bottom rows; a picture 317 high leaves 255, rows 35 to
    // 289, right up to the bottom slice.
    columnHeight = picture->height() - 62;
    if (columnHeight < 1)
        throw std::runtime_error("spritesheet.dat: the picture \"CastleColumn\" is " +
                                 std::to_string(picture->height()) + " pixels high, too low for a column");
    entity->add(sprite);
    top = slice(*entity, *picture, 0, topRows);
    bottom = slice(*entity, *picture, bottomRow, bottomRows);
    column = slice(*entity, *picture, topRows, columnHeight);
    const double x = -std::floor(picture->width() / 2.0);
    top->setXY(x, -1);
    bottom->x.set(x);
    column->setXY(x, 33);
}

void ResizableColumn::setSize(std::int32_t height) {
    bottom->y.set(height - 27);
    // The middle starts at y 33 and gets height - 60 units, so it ends at height - 27, where the
    // bottom slice begins. With columnHeight 255, a height of 315 gives scale 1 and a joint at
    // 288.
    column->scaleY.set((height - 60.0) / columnHeight);
}
