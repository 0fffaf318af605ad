/*
 * Reads a line-based bitmap font descriptor into tables of pages, glyphs and kerning pairs, then
 * sets text with them. Parsing either returns a checked font or throws an error that names the
 * font and, where known, the line. A text sprite lays its glyphs out anew whenever its text or
 * alignment changes, and drawing only walks the stored placements. Those placements point into the
 * font's glyph table, so the font must outlive them unchanged.
 */
#include "platform/Text.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/Services.hpp"
#include "platform/Texture.hpp"

namespace plat {

namespace {

// `tag` is a view into the descriptor text, so a Line must not outlive that text; the values are
// copies.
struct Line {
    std::string_view tag;
    std::map<std::string, std::string, std::less<>> values;
};

// One descriptor line: a tag, then key=value pairs; values may be quoted.
Line splitLine(std::string_view s) {
    Line out;
    std::size_t i = 0;
    auto skipBlank = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    };
    skipBlank();
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
    out.tag = s.substr(start, i - start);
    // From page id=0 file="a b.png" this takes id as 0 and file as a b.png. Quotes have no
    // escapes: the next quote closes the value.
    while (true) {
        skipBlank();
        if (i >= s.size()) break;
        std::size_t k = i;
        while (i < s.size() && s[i] != '=' && s[i] != ' ' && s[i] != '\t') ++i;
        std::string key(s.substr(k, i - k));
        std::string value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            if (i < s.size() && s[i] == '"') {
                std::size_t close = s.find('"', i + 1);
                if (close == std::string_view::npos) throw std::invalid_argument("unclosed quote");
                value = std::string(s.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                std::size_t v = i;
                while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
                value = std::string(s.substr(v, i - v));
            }
        }
        // A word without an equals sign gets an empty value, and a repeated key keeps its last
        // one.
        out.values[key] = value;
    }
    return out;
}

// Every number a descriptor carries stays within what a page of at most this side can hold, so
// no sum of them can overflow.
constexpr int maxFontNumber = 8192;
constexpr int maxCodepoint = 0x10FFFF;
// Also caps the page table, which is resized to the highest id seen, at 256 slots.
constexpr int maxPage = 255;

// An absent optional field yields `fallback` without a range check, so the caller must pass one
// that fits.
int intField(const Line& l, std::string_view key, int lo, int hi, bool required = true, int fallback = 0) {
    auto it = l.values.find(key);
    if (it == l.values.end()) {
        if (required) throw std::invalid_argument(quoteForMessage(l.tag) + " lacks " + std::string(key));
        return fallback;
    }
    int v = 0;
    const std::string& s = it->second;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // On overflow from_chars still moves past all the digits, so 99999999999 is reported as out of
    // range, while 12px is not a whole number.
    if ((ec != std::errc() && ec != std::errc::result_out_of_range) || p != s.data() + s.size())
        throw std::invalid_argument(std::string(key) + " is not a whole number: " + quoteForMessage(s));
    if (ec == std::errc::result_out_of_range || v < lo || v > hi)
        throw std::invalid_argument(std::string(key) + " " + quoteForMessage(s) + " is out of range (" +
                                    std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return v;
}

int coordinate(const Line& l, std::string_view key, bool required = true) {
    return intField(l, key, 0, maxFontNumber, required);
}

// Offsets, advances and kerning may be negative, unlike positions and sizes on the page.
int offset(const Line& l, std::string_view key) {
    return intField(l, key, -maxFontNumber, maxFontNumber);
}

// Next code point of UTF-8 text; a malformed byte reads as U+FFFD.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i) {
    // Needs i < s.size(). At least one byte is consumed on every call, so loops over a text end.
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // Bytes 0x80 to 0xBF can only continue a sequence, so one in the lead position is malformed.
    int extra = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : -1;
    if (extra < 0 || i + extra > s.size()) return 0xfffd;
    // The mask keeps the payload bits of the lead byte. C3 A9 gives 3, then 3 * 64 + 41 = 233,
    // which is U+00E9.
    std::uint32_t cp = b & (0x3f >> extra);
    for (int k = 0; k < extra; ++k) {
        auto c = static_cast<unsigned char>(s[i]);
        // `i` stays on the offending byte, which the next call reads as a fresh start.
        if ((c & 0xc0) != 0x80) return 0xfffd;
        cp = (cp << 6) | (c & 0x3f);
        ++i;
    }
    return cp;
}

}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& name, std::string_view text,
                                              const PageLookup& pages) {
    auto font = std::make_shared<BitmapFont>();
    font->name_ = name;
    // Line numbers start at 1, so a `commonLine` of 0 means that no common line was seen.
    std::size_t commonLine = 0, lineNo = 0, pos = 0;
    // Remembers where each glyph was defined, for the checks that run after the last line.
    std::map<std::uint32_t, std::size_t> glyphLines;
    auto fail = [&](std::size_t line, const std::string& fault) -> std::runtime_error {
        return std::runtime_error("font \"" + name + "\"" + (line ? ", line " + std::to_string(line) : "") +
                                  ": " + fault);
    };
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        try {
            // Lines with other tags are ignored, but they are still split, so an unclosed quote in
            // them is an error.
            Line l = splitLine(raw);
            if (l.tag == "common") {
                font->lineHeight_ = intField(l, "lineHeight", 1, maxFontNumber);
                // Without a base the line height stands in, already known to be in range.
                font->base_ = intField(l, "base", 0, maxFontNumber, false, font->lineHeight_);
                commonLine = lineNo;
            } else if (l.tag == "page") {
                int id = intField(l, "id", 0, maxPage);
                auto file = l.values.find("file");
                if (file == l.values.end()) throw std::invalid_argument("page lacks file");
                auto tex = pages ? pages(file->second) : nullptr;
                if (!tex)
                    throw std::invalid_argument("page picture " + quoteForMessage(file->second) +
                                                " not found");
                // Ids may come in any order or with gaps; an unfilled slot stays null and counts
                // as a missing page.
                if (font->pages_.size() <= std::size_t(id)) font->pages_.resize(id + 1);
                font->pages_[id] = std::move(tex);
            } else if (l.tag == "char") {
                Glyph g{coordinate(l, "x"),     coordinate(l, "y"),
                        coordinate(l, "width"), coordinate(l, "height"),
                        offset(l, "xoffset"),   offset(l, "yoffset"),
                        offset(l, "xadvance"),  intField(l, "page", 0, maxPage, false)};
                const auto id = std::uint32_t(intField(l, "id", 0, maxCodepoint));
                // A repeated id replaces the earlier glyph together with its line number.
                font->glyphs_[id] = g;
                glyphLines[id] = lineNo;
            } else if (l.tag == "kerning") {
                font->kerning_[{std::uint32_t(intField(l, "first", 0, maxCodepoint)),
                                std::uint32_t(intField(l, "second", 0, maxCodepoint))}] = offset(l, "amount");
            }
        } catch (const std::invalid_argument& e) {
            throw fail(lineNo, e.what());
        }
        if (end == text.size()) break;
    }
    if (!commonLine) throw fail(0, "no line height");
    // Checked only now because a char line may come before the page line it refers to.
    for (auto& [id, g] : font->glyphs_) {
        const Texture* page = font->page(g.page);
        const std::size_t line = glyphLines[id];
        if (!page) throw fail(line, "glyph " + std::to_string(id) + " on a missing page");
        // Positions and sizes are never negative, so the far edge is enough: x=250 with width 10
        // ends at 260 and fails on a page 256 wide.
        if (g.x + g.width > page->width() || g.y + g.height > page->height())
            throw fail(line, "glyph " + std::to_string(id) + " lies outside its page");
    }
    return font;
}

const BitmapFont::Glyph* BitmapFont::glyph(std::uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// The order of the pair matters, and a pair without an entry adds nothing.
int BitmapFont::kerning(std::uint32_t first, std::uint32_t second) const {
    auto it = kerning_.find({first, second});
    return it == kerning_.end() ? 0 : it->second;
}

// Null for an index outside the table as well as for a slot no page line filled.
const Texture* BitmapFont::page(int index) const {
    if (index < 0 || std::size_t(index) >= pages_.size()) return nullptr;
    return pages_[index].get();
}

TextAlign parseTextAlign(std::string_view s) {
    if (s == "center") return TextAlign::Center;
    if (s == "right") return TextAlign::Right;
    // Any other word, the empty one included, means left.
    return TextAlign::Left;
}

TextSprite::TextSprite(std::shared_ptr<const BitmapFont> font, std::string text, TextAlign align)
    : font_(std::move(font)), text_(std::move(text)), align_(align) {
    // Must come before layout(), which dereferences the font.
    if (!font_) throw std::invalid_argument("text sprite without a font");
    layout();
}

void TextSprite::setText(std::string text) {
    text_ = std::move(text);
    layout();
}

void TextSprite::setAlign(TextAlign a) {
    align_ = a;
    layout();
}

// Places each glyph relative to x = 0, which is the left edge, middle or right edge of every line,
// by alignment. With advances 10 and 8 and a kerning of -1, the second glyph starts from pen 9 and
// the line ends at 17; centred, it shifts by -8.5.
void TextSprite::layout() {
    placed_.clear();
    const double lh = font_->lineHeight();
    std::size_t lineStart = 0;
    double pen = 0, widest = 0;
    int lines = 1;
    std::uint32_t prev = 0;
    // A line's shift depends on its full width, so glyphs are placed from 0 first and moved when
    // the line ends.
    auto finishLine = [&] {
        double shift = align_ == TextAlign::Center ? -pen / 2 : align_ == TextAlign::Right ? -pen : 0;
        for (std::size_t k = lineStart; k < placed_.size(); ++k) placed_[k].x += shift;
        widest = std::max(widest, pen);
        lineStart = placed_.size();
    };
    for (std::size_t i = 0; i < text_.size();) {
        std::uint32_t cp = nextCodepoint(text_, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            finishLine();
            // Clearing `prev` keeps kerning from reaching across a line break.
            pen = 0, prev = 0;
            ++lines;
            continue;
        }
        const BitmapFont::Glyph* g = font_->glyph(cp);
        if (!g) g = font_->glyph('?');
        // With neither the glyph nor a question mark in the font, the character takes no space.
        if (!g) continue;
        if (prev) pen += font_->kerning(prev, cp);
        placed_.push_back({g, pen + g->xoffset, (lines - 1) * lh + g->yoffset});
        pen += g->xadvance;
        prev = cp;
    }
    // The last line has no newline to close it. Empty text still counts as one line, with zero
    // width and one line height.
    finishLine();
    width_ = widest;
    height_ = lines * lh;
    // Left edge of the widest line, by the same rule as the shift in finishLine.
    left_ = align_ == TextAlign::Center ? -widest / 2 : align_ == TextAlign::Right ? -widest : 0;
}

void TextSprite::draw(Canvas& canvas, const Affine2& world, double worldAlpha) const {
    for (const Placed& p : placed_) {
        const Texture* page = font_->page(p.glyph->page);
        if (!page) continue;
        Rect src{double(p.glyph->x), double(p.glyph->y), double(p.glyph->width), double(p.glyph->height)};
        // The target has the size of the source, so scaling comes from `world` alone.
        canvas.image(*page, src, {p.x, p.y, src.w, src.h}, world, worldAlpha);
    }
}

}  // namespace plat
