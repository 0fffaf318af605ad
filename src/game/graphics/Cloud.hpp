#pragma once
#include <memory>

namespace plat {
class ImageSprite;
class Node;
}  // namespace plat

/// One drifting cloud: a picture that moves left by its speed and with the camera by its depth.
class Cloud {
public:
    /// Picks one of the cloud pictures of the main library and a depth; the maker places it and
    /// attaches its node. Throws std::runtime_error when the picture is not a still of the library.
    Cloud();

    /// One frame: drifts `dt` seconds and follows the camera's `shift` by `depth`; recycled once
    /// it is 1000 units past the left edge.
    void update(double dt, double shift);
    /// A new place beyond the right edge and a new depth; the picture stays.
    void recycle();

    std::shared_ptr<plat::Node> entity;         // the cloud's node, a child of the clouds' node
    std::shared_ptr<plat::ImageSprite> sprite;  // its position is the cloud's
    double depth = 0;                           // [0, 1): the share of the camera's movement it takes
    double speed = 0;                           // design units per second: (1 - depth) * 45 + 15

private:
    void setDepth(double d);
};
