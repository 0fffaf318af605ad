#pragma once
// A bitmap font's descriptor in the AngelCode BMFont text form, one page picture.
#include <filesystem>
#include <string>
#include <vector>

namespace fontdesc {

struct Glyph {
    int id;
    int x = 0, y = 0;           // on the page
    int width = 0, height = 0;  // 0 for a glyph without ink, such as the space
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

struct Font {
    std::string face;
    int size = 0;
    bool bold = false;
    bool smooth = false;
    int spacing = 0;  // between glyphs on the page
    int outline = 0;
    int lineHeight = 0, base = 0;
    int pageWidth = 0, pageHeight = 0;
    std::string pageFile;
    std::vector<Glyph> glyphs;
};

/// The descriptor's text.
std::string describe(const Font& font);
/// Writes the descriptor; throws std::runtime_error naming the file when it cannot.
void write(const std::filesystem::path& file, const Font& font);

}  // namespace fontdesc
