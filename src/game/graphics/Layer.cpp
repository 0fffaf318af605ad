/*
 * Sets up a layer's node and sprite, and finds an item's group by a linear scan.
 */
#include "graphics/Layer.hpp"

#include <stdexcept>

#include "platform/Node.hpp"
#include "platform/Sprite.hpp"

Layer::Layer(double factor)
    : parallax(factor), sprite(std::make_shared<plat::Sprite>()), entity(plat::Node::make("layer")) {
    entity->add(sprite);
}

Group& Layer::getGroup(double x) {
    // Both bounds are exclusive, so an x exactly on a divider, such as 250, matches no group.
    for (Group& group : groups)
        if (group.start < x && group.end > x) return group;
    throw std::runtime_error("group not found!");
}
