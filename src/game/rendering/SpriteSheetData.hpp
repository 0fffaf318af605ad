#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "rendering/AnimationData.hpp"

namespace plat::typedtext {
class Value;
}

/// One sheet picture and the symbols cut from it.
struct SpriteSheetData {
    static constexpr std::string_view className = "com.morvaln.rendering.SpriteSheetData";

    std::string textureName;  // picture in the pack, without extension
    std::vector<AnimationData> animations;

    /// The sheet records of a sprite-sheet file read with the typed text reader. A value of the
    /// wrong kind, a missing or unknown field, an unknown class or an empty symbol throws
    /// std::runtime_error naming `source` and the fault.
    static std::vector<SpriteSheetData> readAll(const plat::typedtext::Value& root, std::string_view source);
};
