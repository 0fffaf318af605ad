/*
 * Checks the path from a text font descriptor to glyphs placed on the screen. One small font with
 * four glyphs and a single kerning pair is parsed for every test, so the expected widths and
 * corners can be worked out by hand. Some tests ask the font or the text sprite directly, and one
 * draws a frame and reads the quads back from the headless renderer. The last feeds broken
 * descriptors to the parser and compares whole error messages.
 */
#include "platform/Text.hpp"

#include <gtest/gtest.h>

#include "platform/headless/Harness.hpp"

using namespace plat;

namespace {
// Glyphs 10 wide with an advance of 12, line height 30; "AV" kerned by -2.
const char* fontText =
    "info face=\"Test\" size=24\n"
    "common lineHeight=30 base=24 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"test_0.png\"\n"
    "chars count=4\n"
    "char id=65 x=0 y=0 width=10 height=20 xoffset=1 yoffset=2 xadvance=12 page=0\n"
    "char id=86 x=10 y=0 width=10 height=20 xoffset=0 yoffset=2 xadvance=12 page=0\n"
    "char id=63 x=20 y=0 width=10 height=20 xoffset=0 yoffset=2 xadvance=12 page=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n"
    "kerning first=65 second=86 amount=-2\n";

// The order of the members matters: page needs h, lookup returns page, and font calls lookup while
// it is being built. Moving font up would parse with members that do not exist yet.
struct TextFixture : ::testing::Test {
    headless::Harness h;
    std::shared_ptr<Texture> page = h.solidTexture(64, 64, {1, 1, 1, 1});
    BitmapFont::PageLookup lookup = [this](const std::string& f) {
        return f == "test_0.png" ? page : nullptr;
    };
    std::shared_ptr<BitmapFont> font = BitmapFont::parse("test.fnt", fontText, lookup);
};
}  // namespace

TEST_F(TextFixture, ParsesMetricsGlyphsAndKerning) {
    EXPECT_EQ(font->lineHeight(), 30);
    ASSERT_NE(font->glyph('A'), nullptr);
    EXPECT_EQ(font->glyph('V')->x, 10);
    EXPECT_EQ(font->kerning('A', 'V'), -2);
    // The font itself reports an unknown character as null; the replacement by a question mark
    // happens in the text sprite.
    EXPECT_EQ(font->glyph('Z'), nullptr);
}

// The widest line sets the width, and the alignment decides where the origin lies in it: at the
// left edge, in the middle (22 / 2 = 11) or at the right edge.
TEST_F(TextFixture, LinesAreAlignedAgainstTheOrigin) {
    struct Case {
        TextAlign align;
        Rect content;
    };
    // "AV" is 22 wide (12 - 2 + 12), "A" 12; two lines of 30.
    const Case cases[] = {{TextAlign::Left, {0, 0, 22, 60}},
                          {TextAlign::Center, {-11, 0, 22, 60}},
                          {TextAlign::Right, {-22, 0, 22, 60}}};
    for (const Case& c : cases) {
        TextSprite t(font, "AV\nA", c.align);
        EXPECT_EQ(t.contentRect(), c.content);
    }
    EXPECT_EQ(parseTextAlign("center"), TextAlign::Center);
    EXPECT_EQ(parseTextAlign("right"), TextAlign::Right);
    // Names are matched with their exact case, and an unknown one falls back to Left instead of
    // raising an error.
    EXPECT_EQ(parseTextAlign("Center"), TextAlign::Left);
}

TEST_F(TextFixture, EachLineIsAlignedOnItsOwn) {
    auto n = Node::make();
    auto t = n->emplace<TextSprite>(font, "AV\nA", TextAlign::Right);
    h.engine().root().addChild(n);
    t->setXY(100, 0);
    // Quads exist only after a frame has been drawn. The line break makes no quad, so "AV" and "A"
    // give three.
    h.frame(1.0 / 64);
    const auto& quads = h.renderer().lastFrame();
    ASSERT_EQ(quads.size(), 3u);
    // Right aligned: line 1 starts at 100 - 22, line 2 at 100 - 12; each glyph at its offsets.
    EXPECT_EQ(quads[0].corners[0], (Vec2{100 - 22 + 1, 2}));
    // V starts 12 - 2 = 10 after A, since the kerning shortens A's advance, and has no x offset of
    // its own. A on the second line has y 30 + 2 = 32.
    EXPECT_EQ(quads[1].corners[0], (Vec2{100 - 22 + 10, 2}));
    EXPECT_EQ(quads[2].corners[0], (Vec2{100 - 12 + 1, 32}));
}

TEST_F(TextFixture, UnknownCharactersShowTheQuestionMark) {
    // The two bytes form one character, so the width is 12 for A and 12 for one question mark.
    // Counting bytes would give 36.
    TextSprite t(font, "A\xc3\xa9");  // "Aé"
    EXPECT_EQ(t.naturalWidth(), 24);
}

TEST_F(TextFixture, MalformedDescriptorsNameTheFileAndLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // The page is 64 wide, so a glyph from x 60 with width 10 would end at 70. A number too large
    // even for an int is reported as out of range, not as malformed. When several fields are
    // missing, the message names the first one, here y.
    const Case cases[] = {
        {"no common line", "page id=0 file=\"test_0.png\"\n", "font \"bad.fnt\": no line height"},
        {"bad number", "common lineHeight=3x\n",
         "font \"bad.fnt\", line 1: lineHeight is not a whole number: \"3x\""},
        {"missing page", "common lineHeight=30\npage id=0 file=\"other.png\"\n",
         "font \"bad.fnt\", line 2: page picture \"other.png\" not found"},
        {"glyph outside its page",
         "common lineHeight=30\npage id=0 file=\"test_0.png\"\nchar id=65 x=60 y=0 width=10 height=5 "
         "xoffset=0 "
         "yoffset=0 xadvance=1\n",
         "font \"bad.fnt\", line 3: glyph 65 lies outside its page"},
        // Numbers that would overflow the page check are refused on their own line.
        {"glyph x at the int limit",
         "common lineHeight=30\npage id=0 file=\"test_0.png\"\nchar id=65 x=2147483647 y=0 width=10 "
         "height=5 xoffset=0 yoffset=0 xadvance=1\n",
         "font \"bad.fnt\", line 3: x \"2147483647\" is out of range (0 to 8192)"},
        {"number past the int limit", "common lineHeight=99999999999\n",
         "font \"bad.fnt\", line 1: lineHeight \"99999999999\" is out of range (1 to 8192)"},
        {"negative width",
         "common lineHeight=30\nchar id=65 x=0 y=0 width=-1 height=5 xoffset=0 yoffset=0 xadvance=1\n",
         "font \"bad.fnt\", line 2: width \"-1\" is out of range (0 to 8192)"},
        {"huge advance",
         "common lineHeight=30\nchar id=65 x=0 y=0 width=1 height=5 xoffset=0 yoffset=0 "
         "xadvance=-2147483648\n",
         "font \"bad.fnt\", line 2: xadvance \"-2147483648\" is out of range (-8192 to 8192)"},
        {"code point past Unicode", "common lineHeight=30\nkerning first=1114112 second=65 amount=1\n",
         "font \"bad.fnt\", line 2: first \"1114112\" is out of range (0 to 1114111)"},
        {"control bytes echoed escaped", "common lineHeight=3\x01\x1b[2J\n",
         "font \"bad.fnt\", line 1: lineHeight is not a whole number: \"3\\x01\\x1B[2J\""},
        {"missing field", "common lineHeight=30\nchar id=65 x=0\n",
         "font \"bad.fnt\", line 2: \"char\" lacks y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            BitmapFont::parse("bad.fnt", c.text, lookup);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The full text is compared, so a change of wording in the parser has to be repeated
            // in the table.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
