#pragma once
#include <memory>
#include <string>

namespace plat {
class ImageSprite;
class Texture;
}  // namespace plat

/// A still image of a symbol library: a rectangle of a sheet picture, its anchor and scale.
class MyBitmapSymbol {
public:
    /// A new image sprite of the texture, anchored at (anchorX, anchorY), at the uniform `scale`.
    std::shared_ptr<plat::ImageSprite> createSprite() const;

    std::string name;
    std::shared_ptr<plat::Texture> texture;
    double scale = 1;    // drawing scale, 1 / the stored scale
    double anchorX = 0;  // image pixels
    double anchorY = 0;
};
