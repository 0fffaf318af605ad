#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/MyAnimSymbol.hpp"
#include "data/MyBitmapSymbol.hpp"
#include "platform/Movie.hpp"
#include "rendering/SpriteSheetData.hpp"

namespace plat {
class Sprite;
}

/// Named still images and frame animations cut from sheet pictures. A symbol name is the part
/// of its record's name after the last "."; a name registered again replaces the earlier entry.
class MyLibrary {
public:
    using PictureSource = std::function<std::shared_ptr<plat::Texture>(const std::string& name)>;

    /// Takes each sheet's picture (prefix + textureName) from the loaded asset pack.
    explicit MyLibrary(const std::vector<SpriteSheetData>& sheets, const std::string& prefix = "");
    /// Takes the pictures from `pictures`, which throws for a name it lacks.
    MyLibrary(const std::vector<SpriteSheetData>& sheets, const std::string& prefix,
              const PictureSource& pictures);

    /// A still image's sprite, else a new looping animation sprite at its drawing scale;
    /// a name that is neither throws "Missing symbol".
    std::shared_ptr<plat::Sprite> getGraphics(const std::string& name) const;
    /// A new sprite of a still image; throws "Missing symbol" for other names.
    std::shared_ptr<plat::ImageSprite> getStill(const std::string& name) const;
    /// The picture of a still image, without anchor or scale; throws for other names.
    std::shared_ptr<plat::Texture> getTexture(const std::string& name) const;
    /// New sprites, one per frame, of an animation; throws for other names.
    std::vector<std::shared_ptr<plat::ImageSprite>> getSpritesForAnim(const std::string& name) const;

    std::map<std::string, MyBitmapSymbol> symbols;    // still images
    std::map<std::string, MyAnimSymbol> animSymbols;  // animations as frame pictures
    std::map<std::string, double> nameToScale;        // animations' drawing scales
    plat::AnimationLibrary library;                   // animations, created by name

private:
    const MyBitmapSymbol& still(const std::string& name) const;
    void build(const std::vector<SpriteSheetData>& sheets, const std::string& prefix,
               const PictureSource& pictures);
};
