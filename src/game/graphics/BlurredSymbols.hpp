#pragma once
// The names of the distant backdrop: every name its built-in layout (ParallaxLayout.json) places,
// each a still of the pack's blurred library. The asset generator draws these and no others.

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 28> blurredSymbols = {
    "BackgroundBush1",
    "BackgroundBush2",
    "BackgroundBush3",
    "BackgroundRock",
    "BackgroundRock2",
    "BackgroundRock3",
    "BackgroundRock4",
    "BackgroundTree1",
    "BackgroundTree2",
    "BackgroundTree3",
    "Banner",
    "Bush",
    "Bush2",
    "Bush3",
    "Bush4",
    "CastleBackground2",
    "CastleBackground3",
    "CliffSide1",
    "CliffSide3",
    "CliffSide4",
    "CliffSide5",
    "GroundTile4",
    "GroundTileBlank",
    "GroundTileEdge3",
    "House",
    "Tree1",
    "Tree3",
    "Tree4",
};
