#pragma once
// The whole pack: what is drawn, and how it is written to the pack folder.

#include <filesystem>

#include "Art.hpp"

struct Pack {
    Library main;     // "spritesheet.dat" and its sheets
    Library blurred;  // "blurred-background/spritesheet.dat"
};

Pack drawPack();

/// Empties `dir` and writes every file of the pack into it.
void writePack(const Pack& pack, const std::filesystem::path& dir);

/// Writes the sheets of `library` as "<prefix>spritesheetN.png" and the sheet file `datName`.
void writeSheets(const Library& library, const std::filesystem::path& dir, const std::string& datName);
