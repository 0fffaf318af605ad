/*
 * Moves one cloud through an endless cycle. It starts with a random picture and depth, slides left
 * on each update and re-enters from the right with a new height and depth. Depth changes through
 * one helper, which keeps speed matched to it.
 */
#include "graphics/Cloud.hpp"

#include <cmath>
#include <stdexcept>

#include "Main.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "graphics/Clouds.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"

Cloud::Cloud() {
    // The cap at the last index, 9, keeps a draw of exactly 1 from reading past the array.
    const std::size_t pick =
        std::min(static_cast<std::size_t>(std::floor(Main::uniform() * 10)), Clouds::cloudNames.size() - 1);
    const std::string& name = Clouds::cloudNames[pick];
    const auto symbol = Game::library->symbols.find(name);
    if (symbol == Game::library->symbols.end())
        throw std::runtime_error("spritesheet.dat: the cloud picture \"" + name + "\" is not a still image");
    sprite = symbol->second.createSprite();
    sprite->pixelSnapping = false;  // slow drift stays smooth
    entity = plat::Node::make(name);
    entity->add(sprite);
    setDepth(Main::uniform());
}

void Cloud::setDepth(double d) {
    depth = d;
    speed = (1 - depth) * 45 + 15;
}

void Cloud::update(double dt, double shift) {
    // With depth 0.5 and so speed 37.5, a 0.1 s frame and a shift of 10 give -3.75 + 5 = +1.25
    // units.
    sprite->x.set(sprite->x.get() - (dt * speed - shift * depth));
    if (sprite->x.get() < Utils::leftX - 1000) recycle();
}

void Cloud::recycle() {
    sprite->x.set(Utils::rightX + 200 + 1000 * Main::uniform());
    sprite->y.set(Main::uniform() * (Utils::bottomY - 100));
    setDepth(Main::uniform());
}
