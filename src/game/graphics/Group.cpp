/*
 * Builds a group's own node and attaches the sprite that switches its visibility.
 */
#include "graphics/Group.hpp"

#include "platform/Node.hpp"
#include "platform/Sprite.hpp"

Group::Group(double from, double to)
    : start(from), end(to), sprite(std::make_shared<plat::Sprite>()), entity(plat::Node::make("group")) {
    entity->add(sprite);
}
