#pragma once
// The scenery's part of a test pack: the clouds' and the castle backdrop's pictures in a second
// main sheet, and a blurred library holding every name of the parallax layout.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "graphics/ParallaxLayout.hpp"
#include "rendering/SpriteSheetData.hpp"

namespace fixture {

/// The main sheet's record "spritesheet2": "Cloud1" to "Cloud10", the two wall tiles (100 x 100)
/// and "CastleColumn" (317 high).
inline SpriteSheetData scenerySheet() {
    SpriteSheetData sheet{"spritesheet2", {}};
    for (int i = 1; i <= 10; ++i)
        sheet.animations.push_back({"Cloud" + std::to_string(i), 1, {{0, 100, 40, 20, -20, -10}}});
    sheet.animations.push_back({"CastleTileBackground1", 1, {{0, 0, 100, 100, 0, 0}}});
    sheet.animations.push_back({"CastleTileBackground2", 1, {{100, 0, 100, 100, 0, 0}}});
    sheet.animations.push_back({"CastleColumn", 1, {{200, 0, 20, 317, -10, -158.5}}});
    return sheet;
}

/// "spritesheet2.png", "blurred-background/spritesheet.dat" and its picture; `png(w, h, rgb)`
/// makes a picture of one colour.
template <class Png, class Sheet>
std::map<std::string, std::string> sceneryFiles(Png png, Sheet sheetFile) {
    std::set<std::string> names;
    for (const auto& layer : parallaxLayout().layers)
        for (const auto& item : layer.items) names.insert(item.name);
    std::vector<AnimationData> blurred;
    for (const auto& name : names) blurred.push_back({name, 1, {{0, 0, 8, 8, -4, -4}}});
    return {{"spritesheet2.png", png(220, 320, 0x8a7f70)},
            {"blurred-background/spritesheet1.png", png(8, 8, 0x7fa07f)},
            {"blurred-background/spritesheet.dat", sheetFile({{"spritesheet1", blurred}})}};
}

}  // namespace fixture
