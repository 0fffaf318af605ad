/*
 * Defines empty drawing and writing entry points plus an empty JSON object for the texts; linked
 * beside Treasure.cpp or Wood.cpp, it would define drawTreasure or drawWoodenPieces twice.
 */
#include "Parts.hpp"
#include "Pictures.hpp"
void drawWoodenPieces(Library&) {}
void drawStonePieces(Library&) {}
void drawTreasure(Library&) {}
void drawGuard(Library&) {}
void drawHero(Library&) {}
void drawOutdoorDecor(Library&) {}
void drawCastleDecor(Library&) {}
void drawInterface(Library&) {}
void drawEffects(Library&) {}
void drawClouds(Library&) {}
void drawBlurredBackdrop(Library&) {}
void writePictures(const std::filesystem::path&) {}
void writeFont(const std::filesystem::path&) {}
std::string tutorialTexts() { return "{}"; }
