// Writes the small test pack: a few pictures, a sprite sheet with an animation, a bitmap font,
// two short sounds and a JSON file. Usage: make-test-pack <pack folder> <stamp file>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "FontDescriptor.hpp"
#include "OggWriter.hpp"
#include "PixelFont.hpp"
#include "platform/TypedText.hpp"
#include "platform/headless/HeadlessRenderer.hpp"

namespace fs = std::filesystem;

namespace {

// Draws pictures in memory, computes two sounds from formulas and writes them with their
// descriptions into one folder. The picture functions paint on a Canvas in layers, later shapes
// covering earlier ones, and then save it as PNG; the sheet and the font also record where each
// piece was drawn and write those positions to a description file. Errors travel as exceptions up
// to main, which turns them into a message and an exit code. main has to prepare the folder before
// write runs, and it writes the stamp last.
struct Rgba {
    std::uint8_t r, g, b, a = 255;
};

// An RGBA picture, stored row by row with four bytes per pixel, that starts fully transparent.
// Drawing ends in set, which replaces the pixel, alpha included, and does not blend.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h) * 4, 0) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Pixels outside the canvas are dropped, so shapes may hang over an edge without corrupting
    // memory.
    void set(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        // In a canvas 64 wide, pixel (2, 1) starts at byte (64 + 2) * 4 = 264.
        std::uint8_t* p = &px_[static_cast<std::size_t>(y * w_ + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    void fill(int x0, int y0, int w, int h, Rgba c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y, c);
    }
    // A rectangle with rounded corners of radius r.
    void roundRect(int x0, int y0, int w, int h, int r, Rgba c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // dx and dy count how far a pixel reaches into a corner zone and are 0 between the
                // zones. With w = 200 and r = 10, x = 0 and x = 199 both give 10, so the corner
                // pixel has 100 + 100 > 100 and is left out, while the straight edges keep 100 <=
                // 100.
                const int dx = x < r ? r - x : (x >= w - r ? x - (w - r - 1) : 0);
                const int dy = y < r ? r - y : (y >= h - r ? y - (h - r - 1) : 0);
                if (dx * dx + dy * dy <= r * r) set(x0 + x, y0 + y, c);
            }
    }
    // Tests pixel centres, hence the 0.5. The loops go one pixel further out because int() cuts
    // off the fraction.
    void disc(double cx, double cy, double r, Rgba c) {
        for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
            for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) set(x, y, c);
    }
    // Text in the pixel font, each font pixel a square of `scale`.
    void text(int x0, int y0, std::string_view s, int scale, Rgba c) {
        for (const char ch : s) {
            if (const char* rows = testpack::glyphRows(ch))
                for (int y = 0; y < testpack::glyphHeight; ++y)
                    for (int x = 0; x < testpack::glyphWidth; ++x)
                        if (testpack::glyphPixel(rows, x, y))
                            fill(x0 + x * scale, y0 + y * scale, scale, scale, c);
            // Advances for characters without a glyph too, which keeps the result in step with
            // textWidth.
            x0 += (testpack::glyphWidth + 1) * scale;
        }
    }
    // The gap after the last character is taken off again: "TEST" at scale 6 is 4 * 36 - 6 = 138
    // pixels wide.
    static int textWidth(std::string_view s, int scale) {
        return static_cast<int>(s.size()) * (testpack::glyphWidth + 1) * scale - scale;
    }

    void savePng(const fs::path& file) { plat::headless::writePng(file.string(), {w_, h_, px_}); }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// Binary mode keeps the bytes unchanged, which writeWav relies on. The folder must exist already;
// a failed open also ends in the exception.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

void background(const fs::path& dir) {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        c.fill(0, y, 64, 1, {static_cast<std::uint8_t>(90 + y), static_cast<std::uint8_t>(150 + y), 235});
    c.savePng(dir / "background.png");
}

// The face is inset by 3 pixels, so the edge colour remains as a border. The label is centred and
// must come last, or the face would cover it.
void labelled(const fs::path& file, int w, int h, Rgba edge, Rgba face, std::string_view label, int scale) {
    Canvas c(w, h);
    c.roundRect(0, 0, w, h, 10, edge);
    c.roundRect(3, 3, w - 6, h - 6, 8, face);
    const int tw = Canvas::textWidth(label, scale);
    c.text((w - tw) / 2, (h - testpack::glyphHeight * scale) / 2, label, scale, {255, 255, 255});
    c.savePng(file);
}

struct Frame {
    int x, y, w, h;
};

// "sheet1": a still star and an eight-frame spinner, described in "spritesheet.dat".
void sheet(const fs::path& dir) {
    // The star takes the left 48 x 48 pixels and the eight cells follow to its right, making the
    // sheet 304 pixels wide.
    constexpr int star = 48, cell = 32, frames = 8;
    Canvas c(star + cell * frames, star);
    for (int y = 0; y < star; ++y)
        for (int x = 0; x < star; ++x) {
            const double dx = x + 0.5 - star / 2.0, dy = y + 0.5 - star / 2.0;
            // y grows downwards, so straight up is -pi/2 for atan2; the added pi/2 turns that into
            // 0, where the cosine peaks.
            const double a = std::atan2(dy, dx) + std::numbers::pi / 2;
            const double lobe = std::cos(5 * a);  // five points, one straight up
            // The outline lies 22 pixels from the centre at a point and 8 in a notch, which stays
            // inside the 48-pixel square.
            if (std::hypot(dx, dy) <= 12 + 10 * (lobe > 0 ? lobe : 0.4 * lobe)) c.set(x, y, {250, 200, 40});
        }
    std::vector<Frame> spinner;
    for (int i = 0; i < frames; ++i) {
        const int x0 = star + i * cell;
        c.disc(x0 + 16, 16, 14, {40, 60, 120});
        c.disc(x0 + 16, 16, 11, {230, 235, 245});
        // Frame 0 points up and frame 2 has angle 0, to the right, so the hand turns clockwise.
        const double a = 2 * std::numbers::pi * i / frames - std::numbers::pi / 2;
        for (int k = 0; k <= 10; ++k)
            c.disc(x0 + 16 + std::cos(a) * k, 16 + std::sin(a) * k, 2, {220, 60, 50});
        spinner.push_back({x0, 0, cell, cell});
    }
    c.savePng(dir / "sheet1.png");

    plat::typedtext::Writer w;
    // Writes one complete frame record into the array that is open at that moment. The anchors
    // passed in are minus half the frame size.
    auto frame = [&](const Frame& f, double anchorX, double anchorY) {
        w.beginClass("com.morvaln.rendering.SpriteData");
        w.field("x").integer(f.x).field("y").integer(f.y).field("width").integer(f.w).field("height").integer(
            f.h);
        w.field("anchorX").real(anchorX).field("anchorY").real(anchorY).endRecord();
    };
    w.beginArray().beginClass("com.morvaln.rendering.SpriteSheetData");
    w.field("textureName").text("sheet1").field("animations").beginArray();
    w.beginClass("com.morvaln.rendering.AnimationData").field("name").text("Star").field("scale").real(1);
    w.field("frames").beginArray();
    frame({0, 0, star, star}, -star / 2.0, -star / 2.0);
    w.endArray().endRecord();
    w.beginClass("com.morvaln.rendering.AnimationData")
        .field("name")
        .text("test.Spinner")
        .field("scale")
        .real(1);
    w.field("frames").beginArray();
    for (const Frame& f : spinner) frame(f, -cell / 2.0, -cell / 2.0);
    w.endArray().endRecord();
    // Closes the animations array, the sheet record and the outer array, in the reverse order of
    // opening.
    w.endArray().endRecord().endArray();
    writeText(dir / "spritesheet.dat", w.str());
}

// "font.fnt" in the AngelCode text form, with its page "font_0.png": the pixel font at four times its size.
void font(const fs::path& dir) {
    constexpr int scale = 4, cellW = (testpack::glyphWidth + 1) * scale,
                  cellH = (testpack::glyphHeight + 1) * scale;
    // Cells are 24 x 32 pixels, so 10 fit in a row and 16 pixels at the right stay empty.
    constexpr int pageW = 256, columns = pageW / cellW;
    const std::string_view all = testpack::fontCharacters();
    // Rounds up to whole rows: 95 characters would need (95 + 9) / 10 = 10 rows, or 320 pixels.
    const int pageH = static_cast<int>((all.size() + columns - 1) / columns) * cellH;
    Canvas page(pageW, pageH);
    // The 2 in base matches the yoffset of the glyphs: 28 pixels of glyph, moved down by 2, end
    // exactly on the base line at 30.
    fontdesc::Font desc{.face = "TestPixel",
                        .size = 32,
                        .spacing = 1,
                        .lineHeight = cellH + 2,
                        .base = testpack::glyphHeight * scale + 2,
                        .pageWidth = pageW,
                        .pageHeight = pageH,
                        .pageFile = "font_0.png",
                        .glyphs = {}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int x = static_cast<int>(i % columns) * cellW, y = static_cast<int>(i / columns) * cellH;
        page.text(x, y, all.substr(i, 1), scale, {255, 255, 255});
        // The cast keeps the id from turning negative where char is signed.
        desc.glyphs.push_back({.id = static_cast<unsigned char>(all[i]),
                               .x = x,
                               .y = y,
                               .width = testpack::glyphWidth * scale,
                               .height = testpack::glyphHeight * scale,
                               .yoffset = 2,
                               .xadvance = cellW});
    }
    page.savePng(dir / "font_0.png");
    fontdesc::write(dir / "font.fnt", desc);
}

void writeWav(const fs::path& file, const std::vector<float>& samples, int rate) {
    // Shifting out the lowest byte first gives the little-endian order WAV needs on any machine.
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8)}; };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    // Header for 16-bit mono PCM. The RIFF size leaves out its own first 8 bytes: 1000 samples
    // give 2000 data bytes, a size of 2036 and a file of 2044 bytes.
    std::string out = "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
                      u32(rate * 2) + u16(2) + u16(16) + "data" + u32(data);
    // Samples must stay within -1 to 1; the factor 32000 then fits 16 bits with a little room to
    // spare.
    for (const float s : samples)
        out += u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32000)));
    writeText(file, out);
}

void sounds(const fs::path& dir) {
    constexpr int rate = 22050;
    // Needed before writeOgg, since opening a file does not create its folder.
    fs::create_directories(dir / "sound");
    std::vector<float> click(static_cast<std::size_t>(rate * 0.12));
    for (std::size_t i = 0; i < click.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        click[i] = static_cast<float>(0.6 * std::exp(-t * 40) * std::sin(2 * std::numbers::pi * 880 * t));
    }
    writeWav(dir / "click.wav", click, rate);
    std::vector<float> tone(rate / 2);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The smallest term wins: volume rises over the first 0.05 s, holds at 1 and falls over
        // the last 0.1 s. At t = 0.45 it is 0.5. Starting and ending near zero avoids clicks.
        const double fade = std::min({1.0, t / 0.05, (0.5 - t) / 0.1});
        tone[i] = static_cast<float>(0.5 * fade * std::sin(2 * std::numbers::pi * 440 * t));
    }
    testpack::writeOgg(dir / "sound/tone .ogg", tone, rate);  // the blank before the extension is meant
}

void write(const fs::path& dir) {
    background(dir);
    labelled(dir / "logo.png", 200, 80, {120, 50, 10}, {235, 130, 40}, "TEST", 6);
    labelled(dir / "button.png", 160, 56, {20, 90, 30}, {60, 170, 70}, "PLAY", 4);
    sheet(dir);
    font(dir);
    sounds(dir);
    writeText(dir / "texts.json",
              "{\n  \"title\": \"Engine demo\",\n  \"tutorial\": {\n    \"lev1\": {\"text\": \"Tap the "
              "button\", \"posX\": 300, \"posY\": 60, "
              "\"scale\": 1, \"align\": \"center\"}\n  }\n}\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-test-pack <pack folder> <stamp file>\n");
        return 2;
    }
    // The name is checked before remove_all, which deletes the folder with all its contents. A
    // path with a trailing slash has an empty filename and is refused as well.
    const fs::path dir = argv[1];
    try {
        // Start from an empty folder so the list holds exactly what is written now.
        if (dir.filename() != "test-pack")
            throw std::runtime_error(dir.string() + ": the folder must be named test-pack");
        fs::remove_all(dir);
        fs::create_directories(dir);
        write(dir);
        // Written only after the whole pack succeeded, so a failure in write leaves the stamp
        // untouched.
        writeText(argv[2], "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-test-pack: %s\n", e.what());
        return 1;
    }
    return 0;
}
