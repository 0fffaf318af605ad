#pragma once
#include <memory>
#include <vector>

#include "data/MyBitmapSymbol.hpp"

/// The frames of an animation as separate still pictures.
class MyAnimSymbol {
public:
    /// A new image sprite per frame, in frame order, at the animation's drawing scale.
    std::vector<std::shared_ptr<plat::ImageSprite>> create() const;

    std::vector<MyBitmapSymbol> symbols;
    double scale = 1;
};
