#pragma once
// The level as painted: each item's first frame from the sprite sheets, drawn in layer and item
// order, for what a player sees at the start.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LevelCheck.hpp"
#include "platform/headless/HeadlessRenderer.hpp"
#include "rendering/SpriteData.hpp"

namespace levelcheck {

class Pictures {
public:
    /// Reads the sheet file and the sheet pictures beside it; throws std::runtime_error naming
    /// the file.
    explicit Pictures(const std::filesystem::path& sheetFile);

    /// Whether an item's picture is opaque (alpha of at least a half) at the level point (x, y).
    bool opaqueAt(const LayoutItem& item, double x, double y) const;
    bool has(const std::string& name) const { return frames_.contains(name); }

private:
    struct Frame {
        SpriteData sprite;
        double scale = 1;
        const plat::headless::Image* sheet = nullptr;
    };
    std::map<std::string, Frame, std::less<>> frames_;
    std::map<std::string, plat::headless::Image> sheets_;
};

/// Wooden nails at least 70% visible (V1), the earth under an outdoor level's ground drawn
/// without gaps down to the bottom edge (G1), no treasure or box drawn inside the earth (G2).
void checkPainted(int level, const SceneLayout& layout, const Pictures& pictures, const Findings& out);

}  // namespace levelcheck
