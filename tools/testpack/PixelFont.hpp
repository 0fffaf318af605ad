#pragma once
// A 5 x 7 pixel font for the test pack's bitmap font and labels.
#include <array>
#include <string_view>

namespace testpack {

constexpr int glyphWidth = 5;
constexpr int glyphHeight = 7;

/// Rows of the glyph for `c` ('#' set, '.' clear, '|' between rows); every printable ASCII
/// character has one, others give nullptr.
const char* glyphRows(char c);

/// Whether pixel (x, y) of the glyph is set.
bool glyphPixel(const char* rows, int x, int y);

/// Every character the font covers, in code order.
std::string_view fontCharacters();

}  // namespace testpack
