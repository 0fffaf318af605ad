#include "graphics/Group.hpp"

#include "platform/Node.hpp"
#include "platform/Sprite.hpp"

Group::Group(double start, double end)
    : start(start), end(end), sprite(std::make_shared<plat::Sprite>()), entity(plat::Node::make("group")) {
    entity->add(sprite);
}
