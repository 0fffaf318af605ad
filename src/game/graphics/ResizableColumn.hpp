#pragma once
#include <cstdint>
#include <memory>

namespace plat {
class ImageSprite;
class Node;
class Sprite;
}  // namespace plat

/// A column of any height cut from the picture "CastleColumn": its top and bottom slices at their
/// own size, the middle slice stretched between them.
class ResizableColumn {
public:
    /// Cuts the three slices; throws std::runtime_error when the picture is missing or too low.
    ResizableColumn();

    /// Fits the column to span y -1 to `height`.
    void setSize(std::int32_t height);

    std::shared_ptr<plat::Node> entity;         // carries `sprite`; parent of the slices' nodes
    std::shared_ptr<plat::Sprite> sprite;       // its x is the column's centre line
    std::shared_ptr<plat::ImageSprite> top;     // rows 0 to 34
    std::shared_ptr<plat::ImageSprite> bottom;  // 27 rows from row 290
    std::shared_ptr<plat::ImageSprite> column;  // the middle slice, from row 35
    std::int32_t columnHeight = 0;              // the middle slice's own height
};
