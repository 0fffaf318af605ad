/*
 * Checks that SpriteSheetData::readAll turns a typed text document into sheets, their animations
 * and the frames of each, and that it refuses malformed records with a message naming the file.
 * Two complete texts describe the same sheet, while the small builders below put together
 * one-symbol texts in which a single part is varied. All go through `read`, which parses first and
 * then reads the records, so a failure of either step reaches the test as an exception.
 */
#include "rendering/SpriteSheetData.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/TypedText.hpp"

namespace {

using plat::typedtext::Document;

// Gives the same file name to the parser and to readAll; the test of malformed records expects
// messages to begin with it.
std::vector<SpriteSheetData> read(const std::string& text) {
    const Document doc = Document::parse(text, "sheet.dat");
    return SpriteSheetData::readAll(doc.root(), "sheet.dat");
}

// Repeated names are written as short R references to earlier text. These depend on the order in
// which texts first appear, so inserting or removing a name here shifts the references after it.
const std::string withReferences =
    "acy37:com.morvaln.rendering.SpriteSheetDatay11:textureNamey12:spritesheet1y10:animationsacy35:com."
    "morvaln.rendering.AnimationDatay4:namey6:Cloud1y5:scalei1y6:framesacy32:com.morvaln.rendering."
    "SpriteDatay1:xzy1:yzy5:widthi120y6:heighti60y7:anchorXi-60y7:anchorYi-30ghgcR4R5y5:TorchR7i1R8acR9R10i"
    "120R11zR12i20R13i40R14i-10R15i-35gcR9R10i140R11zR12i20R13i40R14i-10R15d-35.5ghghgh";

// The same records with each name spelled out. Edits must be made in both texts, since one set of
// expectations covers the two.
const std::string withoutReferences =
    "acy37:com.morvaln.rendering.SpriteSheetDatay11:textureNamey12:spritesheet1y10:animationsacy35:com."
    "morvaln.rendering.AnimationDatay4:namey6:Cloud1y5:scalei1y6:framesacy32:com.morvaln.rendering."
    "SpriteDatay1:xzy1:yzy5:widthi120y6:heighti60y7:anchorXi-60y7:anchorYi-30ghgcy35:com.morvaln."
    "rendering.AnimationDatay4:namey5:Torchy5:scalei1y6:framesacy32:com.morvaln.rendering.SpriteDatay1:"
    "xi120y1:yzy5:widthi20y6:heighti40y7:anchorXi-10y7:anchorYi-35gcy32:com.morvaln.rendering."
    "SpriteDatay1:xi140y1:yzy5:widthi20y6:heighti40y7:anchorXi-10y7:anchorYd-35.5ghghgh";

TEST(SpriteSheetData, ReadsTheSameRecordsWithOrWithoutTextReferences) {
    for (const std::string* text : {&withReferences, &withoutReferences}) {
        const auto sheets = read(*text);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].textureName, "spritesheet1");
        ASSERT_EQ(sheets[0].animations.size(), 2u);
        const AnimationData& cloud = sheets[0].animations[0];
        EXPECT_EQ(cloud.name, "Cloud1");
        EXPECT_EQ(cloud.scale, 1);
        ASSERT_EQ(cloud.frames.size(), 1u);
        EXPECT_EQ(cloud.frames[0].width, 120);
        EXPECT_EQ(cloud.frames[0].anchorX, -60);
        const AnimationData& torch = sheets[0].animations[1];
        EXPECT_EQ(torch.name, "Torch");
        ASSERT_EQ(torch.frames.size(), 2u);
        EXPECT_EQ(torch.frames[1].x, 140);
        // The only anchor here that is not whole: anchors may carry fractions, whereas a
        // fractional width is refused further down.
        EXPECT_EQ(torch.frames[1].anchorY, -35.5);
    }
}

// Builds a one-symbol file with the given sheet and frame parts.
std::string file(const std::string& sheetOpen, const std::string& symbol) {
    // Wraps one symbol in a sheet and closes the animation list, the sheet and the outer array in
    // that order. The caller chooses how the sheet opens, typed or untyped.
    return "a" + sheetOpen + "y11:textureNamey1:sy10:animationsa" + symbol + "hgh";
}
const std::string sheetClass = "cy37:com.morvaln.rendering.SpriteSheetData";
// A well-formed frame for the cases that break something else. Its x is written as the real 3.0 on
// purpose, to show that an integer field takes a whole real.
const std::string frame =
    "cy32:com.morvaln.rendering.SpriteDatay1:xd3.0y1:yzy5:widthi4y6:heighti5y7:anchorXzy7:anchorYzg";
// The scale and the frames are spliced in as raw tokens, so a case can pass an integer, a real,
// zero, infinity or no frame at all. The number before a colon is the length of the text after it,
// as in 8 for a.b.Nail, and has to change with the name.
std::string symbol(const std::string& scale, const std::string& frames) {
    return "cy35:com.morvaln.rendering.AnimationDatay4:namey8:a.b.Naily5:scale" + scale + "y6:framesa" +
           frames + "hg";
}

TEST(SpriteSheetData, AcceptsUntypedSheetsAndWholeRealsInIntegerFields) {
    const auto sheets = read(file("o", symbol("d0.5", frame)));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].animations[0].name, "a.b.Nail");  // the prefix is the library's business
    EXPECT_EQ(sheets[0].animations[0].scale, 0.5);
    EXPECT_EQ(sheets[0].animations[0].frames[0].x, 3);
}

TEST(SpriteSheetData, RejectsMalformedRecordsNamingTheFile) {
    struct Case {
        const char* what;
        std::string text;
        const char* fault;
    };
    // Apart from the first, each case takes a valid text and spoils one thing, so that the
    // expected fault is the one reported. An untyped symbol is refused here although an untyped
    // sheet is accepted above.
    const Case cases[] = {
        {"not an array", "o" + std::string("g"), "does not hold an array"},
        {"unknown sheet class", file("cy3:Foo", symbol("i1", frame)), "unknown record class \"Foo\""},
        {"untyped symbol", file(sheetClass, "oy4:namey1:xy5:scalei1y6:framesa" + frame + "hg"),
         "not a class record"},
        {"no frame", file(sheetClass, symbol("i1", "")), "has no frame"},
        {"zero scale", file(sheetClass, symbol("z", frame)), "scale <= 0"},
        {"infinite scale", file(sheetClass, symbol("p", frame)), "not finite"},
        {"fractional width",
         file(sheetClass, symbol("i1",
                                 "cy32:com.morvaln.rendering.SpriteDatay1:xzy1:yzy5:widthd4.5y6:heighti5y7:"
                                 "anchorXzy7:anchorYzg")),
         "width is not a whole number"},
        {"missing anchor",
         file(sheetClass,
              symbol("i1",
                     "cy32:com.morvaln.rendering.SpriteDatay1:xzy1:yzy5:widthi4y6:heighti5y7:anchorXzg")),
         "lacks the field \"anchorY\""},
        {"extra sheet field", "a" + sheetClass + "y11:textureNamey1:sy10:animationsahy3:fooi1g" + "h",
         "unknown field \"foo\""},
        {"empty entry among frames", file(sheetClass, symbol("i1", "u1")), "not a class record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read(c.text);
            // Reached only if the text was accepted, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            // Searching backward from position 0 can match only at the start, so the message has
            // to begin with the file name and not merely contain it.
            EXPECT_EQ(message.rfind("sheet.dat", 0), 0u) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
}

}  // namespace
