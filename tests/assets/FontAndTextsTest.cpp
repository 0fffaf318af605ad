// The bitmap font "handel" and the tutorial texts it shows.

#include <gtest/gtest.h>

#include <string>

#include "PackFixture.hpp"
#include "platform/Formats.hpp"
#include "platform/Text.hpp"
#include "platform/Texture.hpp"

namespace {

using assets_test::loadedPack;

// The parser asks for each page picture by the file name in the font description, and the callback
// turns that into the pack's picture name through plat::assetName. Each call parses afresh, so the
// tests share the pack but not a font object.
std::shared_ptr<plat::BitmapFont> handel() {
    const auto& pack = loadedPack().pack;
    return plat::BitmapFont::parse("handel", pack.data("handel.fnt"), [&](const std::string& file) {
        return pack.texture(plat::assetName(file));
    });
}

struct Tutorial {
    const char* key;
    const char* text;
    double posX, posY;
    const char* align;
};
// These rows are checked twice: for whether they fit the screen and against texts.json, whose
// tutorial entry must hold exactly as many. The 0.75 scale is not a column; both tests spell it
// out, so a new scale has to be changed in both.
const Tutorial tutorials[] = {{"lev1", "Get Rid Of The Guards!", 180, 120, "left"},
                              {"lev2", "You can remove wooden items.", 220, 40, "left"},
                              {"lev3", "All treasure items must touch green ground!", 300, 350, "center"}};

TEST(Font, CoversPrintableAsciiWithGlyphsOnItsPage) {
    const auto font = handel();
    ASSERT_NE(font, nullptr);
    const plat::Texture* page = font->page(0);
    ASSERT_NE(page, nullptr);
    // Codes 32 to 126 are the printable ASCII range. The space has to advance the pen but may have
    // an empty rectangle, so it skips the area check.
    for (std::uint32_t c = 32; c <= 126; ++c) {
        const auto* g = font->glyph(c);
        ASSERT_NE(g, nullptr) << "no glyph for " << char(c);
        EXPECT_GT(g->xadvance, 0) << char(c);
        EXPECT_LE(g->x + g->width, page->width()) << char(c);
        EXPECT_LE(g->y + g->height, page->height()) << char(c);
        if (c != ' ') {
            EXPECT_GT(g->width * g->height, 0) << char(c);
        }
    }
}

TEST(Font, TutorialTextsFitTheScreenAtTheirScale) {
    const auto font = handel();
    const double scale = 0.75;
    for (const Tutorial& t : tutorials) {
        SCOPED_TRACE(t.key);
        plat::TextSprite sprite(font, t.text, plat::parseTextAlign(t.align));
        const double width = sprite.naturalWidth() * scale;
        // For centred text posX is the middle, otherwise the left edge. "lev3" at 300 may thus be
        // up to 600 wide: a width of 400 would run from 100 to 500. "lev1" starts at 180 and has
        // 420 left.
        const double left = std::string(t.align) == "center" ? t.posX - width / 2 : t.posX;
        EXPECT_GE(left, 0);
        EXPECT_LE(left + width, 600);
        // "lev3" starts at y 350: one line must end above the design area's bottom.
        EXPECT_LT(t.posY + sprite.naturalHeight() * scale, 400);
    }
}

TEST(Texts, HoldTheTutorialOfTheFirstThreeLevels) {
    const plat::Json texts = plat::parseJson(loadedPack().pack.data("texts.json"), "texts.json");
    ASSERT_TRUE(texts.contains("tutorial"));
    const plat::Json& tutorial = texts["tutorial"];
    // Equal size here and a contains check for each row below together mean that texts.json has
    // these keys and no others.
    EXPECT_EQ(tutorial.size(), std::size(tutorials));
    for (const Tutorial& t : tutorials) {
        SCOPED_TRACE(t.key);
        ASSERT_TRUE(tutorial.contains(t.key));
        const plat::Json& e = tutorial[t.key];
        EXPECT_EQ(e.at("text").get<std::string>(), t.text);
        EXPECT_DOUBLE_EQ(e.at("posX").get<double>(), t.posX);
        EXPECT_DOUBLE_EQ(e.at("posY").get<double>(), t.posY);
        EXPECT_EQ(e.at("align").get<std::string>(), t.align);
        EXPECT_DOUBLE_EQ(e.at("scale").get<double>(), 0.75);
    }
}

}  // namespace
