#pragma once
#include <memory>
#include <vector>

#include "graphics/Group.hpp"

namespace plat {
class Node;
class Sprite;
}  // namespace plat

/// One layer of the parallax backdrop: its items in groups of fixed x ranges, shifted by the
/// layer's share of the backdrop position.
class Layer {
public:
    explicit Layer(double parallax);

    /// The group whose open range holds `x`; throws "group not found!" when there is none.
    Group& getGroup(double x);

    double parallax = 0;                   // share of the backdrop position the layer moves by
    std::shared_ptr<plat::Sprite> sprite;  // its x is the layer's offset
    std::shared_ptr<plat::Node> entity;    // carries `sprite`; parent of the groups' nodes
    std::vector<Group> groups;             // ascending x
};
