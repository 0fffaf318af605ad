/*
 * Turns a font's metrics and glyph list into descriptor text, one line per record, and saves it;
 * the values go out as given, so the caller must have them agree with the page picture.
 */
#include "FontDescriptor.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fontdesc {

std::string describe(const Font& font) {
    std::ostringstream out;
    out << "info face=\"" << font.face << "\" size=" << font.size << " bold=" << int(font.bold)
        << " italic=0 charset=\"\" unicode=1 stretchH=100 smooth=" << int(font.smooth)
        << " aa=1 padding=0,0,0,0 spacing=" << font.spacing << ',' << font.spacing
        << " outline=" << font.outline << "\n";
    out << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << font.pageWidth
        << " scaleH=" << font.pageHeight << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << font.pageFile << "\"\n";
    // The count comes from the same list as the lines below it, so the two cannot disagree.
    out << "chars count=" << font.glyphs.size() << "\n";
    for (const Glyph& g : font.glyphs)
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    out << "kernings count=0\n";
    return out.str();
}

void write(const std::filesystem::path& file, const Font& font) {
    std::ofstream out(file, std::ios::binary);
    out << describe(font);
    // Flushing forces buffered text out, so a failed write shows here; a file that did not open
    // fails here too.
    if (!out.flush()) throw std::runtime_error(file.string() + ": cannot write");
}

}  // namespace fontdesc
