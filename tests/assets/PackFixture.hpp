#pragma once
// The generated pack, loaded once with the engine's own loader and the headless backend, and
// its two symbol libraries read with the game's sprite-sheet reader.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Assets.hpp"
#include "rendering/SpriteSheetData.hpp"

namespace assets_test {

std::filesystem::path packDir();
std::filesystem::path packList();

struct SymbolRef {
    const AnimationData* data = nullptr;
    std::string texture;  // picture name in the pack
};

/// One symbol library as the game reads it.
struct SheetLibrary {
    std::vector<SpriteSheetData> sheets;
    std::map<std::string, SymbolRef> byName;  // the part after the last "."
    const SymbolRef* find(const std::string& name) const;
};

struct LoadedPack {
    plat::AssetPack pack;
    SheetLibrary main;
    SheetLibrary blurred;

    /// Straight RGBA of a pixel of a frame, (x, y) inside the frame's rectangle.
    std::uint32_t framePixel(const SymbolRef& symbol, std::size_t frame, int x, int y) const;
};

/// Loads the pack at most once per test run; throws what the loader throws.
const LoadedPack& loadedPack();

/// Opaque extent of a frame about the symbol's origin, in design units (alpha above `threshold`).
struct Extent {
    double x0, y0, x1, y1;
    bool empty = true;
};
Extent opaqueExtent(const LoadedPack& pack, const SymbolRef& symbol, std::size_t frame, int threshold = 128);

}  // namespace assets_test
