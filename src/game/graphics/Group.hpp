#pragma once
#include <memory>

namespace plat {
class Node;
class Sprite;
}  // namespace plat

/// The items of one x range of a backdrop layer, shown or hidden together.
class Group {
public:
    /// An empty group for the open range (start, end) of item x values.
    Group(double start, double end);

    double start;                          // layer units, exclusive
    double end;                            // layer units, exclusive
    std::shared_ptr<plat::Sprite> sprite;  // hiding it hides every item of the group
    std::shared_ptr<plat::Node> entity;    // carries `sprite`; parent of the items' nodes
};
