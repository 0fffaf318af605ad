#pragma once
// The drawing code of each group of symbols.

#include <string>
#include <vector>

#include "Art.hpp"

/// A still picture that more than one library draws (the blurred backdrop reuses the scenery).
struct Piece {
    std::string name;
    Box box;
    Painter paint;
};

void drawGround(Library& lib);
void drawWoodenPieces(Library& lib);
void drawStonePieces(Library& lib);
void drawTreasure(Library& lib);
void drawGuard(Library& lib);
void drawHero(Library& lib);
void drawCastleDecor(Library& lib);
void drawInterface(Library& lib);
void drawEffects(Library& lib);
void drawClouds(Library& lib);

/// Outdoor scenery, including the ground-filler pieces; also the source of the blurred library.
std::vector<Piece> outdoorPieces();
/// The 19 ground pieces (outdoor tiles and castle blocks).
std::vector<Piece> groundPieces();
/// Earth that fills under the ground runs: "GroundTileBlank" and the cliff sides.
std::vector<Piece> earthFillers();
void drawOutdoorDecor(Library& lib);
void drawBlurredBackdrop(Library& lib);
