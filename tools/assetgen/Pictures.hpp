#pragma once
// Pictures outside the symbol libraries, the bitmap font and the tutorial texts.

#include <filesystem>
#include <string>

/// "background.png", "VoskGames_brand.png" and "QuadrelGamesSplash.png".
void writePictures(const std::filesystem::path& dir);
/// "handel.fnt" and its page "handel_0.png".
void writeFont(const std::filesystem::path& dir);
/// The contents of "texts.json".
std::string tutorialTexts();
