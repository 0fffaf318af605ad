/*
 * Tests the reader and the writer of a compact tagged text format, separately and against each
 * other. The reader turns text into a Document whose root is a tree of values, and accessors raise
 * errors that name the source. The writer builds the same text through chained calls and refuses
 * calls that would give a malformed result. One sprite sheet, kept in two spellings, serves as the
 * common example: it is read, written, written back from a parsed tree, and finally cut and
 * altered byte by byte.
 */
#include "platform/TypedText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using plat::typedtext::Document;
using plat::typedtext::ParseError;
using plat::typedtext::Value;
using plat::typedtext::Writer;

namespace {

// Here a text that has occurred before is replaced by R and its number. Class names, field names
// and text values share one numbering in order of first appearance: the sheet's class name is 0,
// textureName is 1, spritesheet1 is 2. R4 therefore repeats the class name of an animation, and R5
// its field name "name".
const std::string sheetWithReferences =
    "acy37:com.morvaln.rendering.SpriteSheetDatay11:textureNamey12:spritesheet1y10:animationsacy35:com."
    "morvaln."
    "rendering.AnimationDatay4:namey6:Cloud1y5:scalei1y6:framesacy32:com.morvaln.rendering.SpriteDatay1:xzy1:"
    "yzy5:"
    "widthi120y6:heighti60y7:anchorXi-60y7:anchorYi-30ghgcR4R5y5:TorchR7i1R8acR9R10i120R11zR12i20R13i40R14i-"
    "10R15i-"
    "35gcR9R10i140R11zR12i20R13i40R14i-10R15d-35.5ghghgh";

// The same sheet with each text spelled out in full wherever it occurs. It must read as the same
// tree.
const std::string sheetWithoutReferences =
    "acy37:com.morvaln.rendering.SpriteSheetDatay11:textureNamey12:spritesheet1y10:animationsacy35:com."
    "morvaln."
    "rendering.AnimationDatay4:namey6:Cloud1y5:scalei1y6:framesacy32:com.morvaln.rendering.SpriteDatay1:xzy1:"
    "yzy5:"
    "widthi120y6:heighti60y7:anchorXi-60y7:anchorYi-30ghgcy35:com.morvaln.rendering.AnimationDatay4:namey5:"
    "Torchy5:scalei1y6:framesacy32:com.morvaln.rendering.SpriteDatay1:xi120y1:yzy5:widthi20y6:heighti40y7:"
    "anchorXi-10y7:anchorYi-35gcy32:com.morvaln.rendering.SpriteDatay1:xi140y1:yzy5:widthi20y6:heighti40y7:"
    "anchorXi-10y7:anchorYd-35.5ghghgh";

// The field types decide the writer call: whole numbers go through integer() and the anchors
// through real().
struct Frame {
    int x, y, width, height;
    double anchorX, anchorY;
};
struct Anim {
    const char* name;
    double scale;
    std::vector<Frame> frames;
};

// The sheet of the worked example, written the way the asset generator writes sheets.
std::string writeExampleSheet(Writer writer) {
    // The anchors are doubles, but -60 must still come out as i-60 because real() writes whole
    // values in integer form. Only -35.5 needs the d form.
    const std::vector<Anim> anims = {
        {"Cloud1", 1, {{0, 0, 120, 60, -60, -30}}},
        {"Torch", 1, {{120, 0, 20, 40, -10, -35}, {140, 0, 20, 40, -10, -35.5}}},
    };
    // The order of calls is the order in the text, and it also decides the text numbers. Writing a
    // field earlier or later would change every following R reference and break the exact
    // comparison.
    writer.beginArray().beginClass("com.morvaln.rendering.SpriteSheetData");
    writer.field("textureName").text("spritesheet1").field("animations").beginArray();
    for (const Anim& anim : anims) {
        writer.beginClass("com.morvaln.rendering.AnimationData").field("name").text(anim.name);
        writer.field("scale").real(anim.scale).field("frames").beginArray();
        for (const Frame& f : anim.frames) {
            writer.beginClass("com.morvaln.rendering.SpriteData");
            writer.field("x").integer(f.x).field("y").integer(f.y);
            writer.field("width").integer(f.width).field("height").integer(f.height);
            writer.field("anchorX").real(f.anchorX).field("anchorY").real(f.anchorY);
            writer.endRecord();
        }
        writer.endArray().endRecord();
    }
    writer.endArray().endRecord().endArray();
    return writer.str();
}

// A failed ASSERT leaves only this helper, not the test that called it. The checks lean on the
// second animation, since that is where one spelling uses references and the other full texts.
void expectExampleSheet(const Value& root) {
    ASSERT_TRUE(root.isArray());
    ASSERT_EQ(root.size(), 1u);
    const Value& sheet = root.at(0);
    EXPECT_EQ(sheet.className(), "com.morvaln.rendering.SpriteSheetData");
    EXPECT_EQ(sheet.field("textureName").text(), "spritesheet1");
    const Value& anims = sheet.field("animations");
    ASSERT_EQ(anims.size(), 2u);
    EXPECT_EQ(anims.at(0).field("name").text(), "Cloud1");
    EXPECT_EQ(anims.at(0).field("frames").size(), 1u);
    const Value& cloud = anims.at(0).field("frames").at(0);
    EXPECT_EQ(cloud.field("width").int32(), 120);
    // Stored as i-60 in both spellings, so real() has to accept an integer.
    EXPECT_EQ(cloud.field("anchorX").real(), -60.0);
    const Value& torch = anims.at(1);
    EXPECT_EQ(torch.className(), "com.morvaln.rendering.AnimationData");
    EXPECT_EQ(torch.field("name").text(), "Torch");
    EXPECT_EQ(torch.field("scale").real(), 1.0);
    const Value& frame1 = torch.field("frames").at(1);
    EXPECT_EQ(frame1.className(), "com.morvaln.rendering.SpriteData");
    EXPECT_EQ(frame1.field("x").int32(), 140);
    EXPECT_EQ(frame1.field("y").int32(), 0);
    EXPECT_EQ(frame1.field("anchorY").real(), -35.5);
    EXPECT_EQ(frame1.fields().size(), 6u);
}

}  // namespace

TEST(TypedText, ReadsTheSheetExampleInBothForms) {
    // The two lengths guard the literals themselves, which are split over several lines and easy
    // to damage when edited. They also serve as the trace label that tells the spellings apart.
    EXPECT_EQ(sheetWithReferences.size(), 376u);
    EXPECT_EQ(sheetWithoutReferences.size(), 553u);
    for (const std::string* text : {&sheetWithReferences, &sheetWithoutReferences}) {
        SCOPED_TRACE(text->size());
        const Document doc = Document::parse(*text, "spritesheet.dat");
        expectExampleSheet(doc.root());
    }
}

TEST(TypedText, WriterProducesTheSheetExampleExactly) {
    EXPECT_EQ(writeExampleSheet(Writer()), sheetWithReferences);
    // With reuseTexts off, texts that were written before are written out again instead of
    // becoming R references.
    EXPECT_EQ(writeExampleSheet(Writer({.reuseTexts = false})), sheetWithoutReferences);
}

TEST(TypedText, ReadsEveryScalarTag) {
    // Tags follow each other without separators; a number ends where the next tag begins. The
    // length in y5 counts the encoded form a%2Bb, which decodes to three characters.
    const Document doc = Document::parse("anzi42i-7d2.5d-1e3d7E-2kmptfy5:a%2Bbh", "t");
    const Value& a = doc.root();
    ASSERT_EQ(a.size(), 13u);
    EXPECT_TRUE(a.at(0).isNull());
    EXPECT_EQ(a.at(1).integer(), 0);
    EXPECT_EQ(a.at(2).integer(), 42);
    EXPECT_EQ(a.at(3).int32(), -7);
    EXPECT_EQ(a.at(4).real(), 2.5);
    EXPECT_EQ(a.at(5).real(), -1000.0);
    EXPECT_EQ(a.at(5).integer(), -1000);  // a whole real is accepted where a whole number is wanted
    EXPECT_EQ(a.at(6).real(), 0.07);
    // NaN compares unequal to everything, itself included, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(a.at(7).real()));
    EXPECT_EQ(a.at(8).real(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(a.at(9).real(), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(a.at(10).boolean());
    EXPECT_FALSE(a.at(11).boolean());
    EXPECT_EQ(a.at(12).text(), "a+b");  // '+' stays a plus sign
}

TEST(TypedText, DecodesPercentEncodedUtf8AndKeepsBlanks) {
    // Lengths count encoded bytes: each blank takes three as %20 and the accented letter six as
    // %C3%A9, which adds up to 31.
    const Document doc = Document::parse("ay31:ZUB2%20-%20Hero%20Jump%20%C3%A9y3:%25h", "t");
    EXPECT_EQ(doc.root().at(0).text(), "ZUB2 - Hero Jump \xC3\xA9");
    EXPECT_EQ(doc.root().at(1).text(), "%");
}

TEST(TypedText, EmptyEntriesAndObjectReferences) {
    // Arrays and records join the object table at their opening tag, so they can refer to themselves.
    const Document doc = Document::parse("aau2hr1oy1:Kcy1:Cy1:vr3ggr2r0h", "t");
    const Value& top = doc.root();
    ASSERT_EQ(top.size(), 5u);
    const Value& inner = top.at(0);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_TRUE(inner.at(0).isNull() && inner.at(1).isNull());
    // Addresses are compared because a reference must give the very same node, not an equal copy.
    EXPECT_EQ(&top.at(1), &inner);
    const Value& record = top.at(2);
    EXPECT_FALSE(record.isClassRecord());
    const Value& typed = record.field("K");
    EXPECT_EQ(typed.className(), "C");
    EXPECT_EQ(&typed.field("v"), &typed);
    EXPECT_EQ(&top.at(3), &record);
    EXPECT_EQ(&top.at(4), &top);
}

TEST(TypedText, ClassRecordJoinsTheObjectTableAfterItsName) {
    // Objects: 0 the array, 1 the class record, 2 the untyped record inside it.
    const Document doc = Document::parse("acy1:Cy1:eoy1:fr1gy1:br2gh", "t");
    // Within the inner record, r1 leads back to the class record that encloses it, and r2 under
    // "b" names the inner record once more. Different numbering would swap the targets or point
    // past the table.
    const Value& rec = doc.root().at(0);
    EXPECT_TRUE(rec.isClassRecord());
    EXPECT_EQ(rec.className(), "C");
    const Value& inner = rec.field("e");
    EXPECT_EQ(&inner.field("f"), &rec);
    EXPECT_EQ(&rec.field("b"), &inner);
}

TEST(TypedText, AccessorsNameTheSourceAndTheFault) {
    // The document has to outlive the table below, because rec and the lambdas refer to nodes
    // inside it.
    const Document doc = Document::parse("cy1:Cy1:xd1.5y1:ni3000000000g", "sheet.dat");
    const Value& rec = doc.root();
    struct Case {
        const char* what;
        std::function<void()> access;
        const char* message;
    };
    const Case cases[] = {
        {"missing field", [&] { rec.field("y"); },
         "sheet.dat: a record of class C at offset 0 has no field \"y\""},
        {"fractional real as integer", [&] { rec.field("x").int32(); }, "sheet.dat: expected a whole number"},
        {"too large for 32 bits", [&] { rec.field("n").int32(); }, "does not fit in 32 bits"},
        {"number as text", [&] { rec.field("n").text(); }, "expected a text, found an integer at offset"},
        {"record as array", [&] { rec.at(0); }, "expected an array, found a record of class C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.access();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // Only part of the message is compared, so some entries can leave out the source name
            // or the offset.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The value that int32() refused is intact and fits the wider integer.
    EXPECT_EQ(rec.field("n").integer(), 3000000000);
}

// The offset points to where the fault can be seen. A missing digit is reported where it was
// expected, as in "d1e" at 3, the end of the input. A number out of range is reported at its first
// character, a text that is too long for the input at its tag, and a repeated field at the second
// name, as in "oy1:azR0zg" at 6.
TEST(TypedText, RejectsMalformedInputNamingOffsetAndFault) {
    struct Case {
        std::string text;
        std::size_t offset;
        const char* fault;
    };
    // "au99999999h" asks for almost a hundred million entries in eleven bytes, so the count has to
    // be refused before the entries are made. The 300 opening tags are stopped at offset 257, long
    // before the input ends, which bounds the parser's depth. The case with a zero byte passes its
    // length explicitly, because a plain literal would end at that byte.
    const Case cases[] = {
        {"", 0, "empty input"},
        {"x", 0, "unknown tag 'x'"},
        {"a", 1, "input ends inside the array"},
        {"azzq", 3, "unknown tag 'q'"},
        {"i", 1, "digits of a whole number"},
        {"i-", 1, "digits of a whole number"},
        {"i99999999999999999999", 1, "whole number out of range"},
        {"d", 1, "digits of a real"},
        {"d-.", 1, "digits of a real"},
        {"d1e", 3, "digits of an exponent"},
        {"d1e+", 4, "digits of an exponent"},
        {"d1e999", 1, "real out of range"},
        {"y5:abc", 0, "runs past the end"},
        {"y3abc", 2, "expected ':'"},
        {"y:", 1, "digits of a text length"},
        {"y3:a%4", 4, "'%' is not followed by two hexadecimal digits"},
        {"y3:%zz", 3, "'%' is not followed by two hexadecimal digits"},
        {"y3:%FF", 3, "not valid UTF-8"},
        {"y6:%C3%28", 3, "not valid UTF-8"},
        {"y99999999999999999999999:", 1, "too large"},
        {"R0", 0, "text reference 0 but only 0 texts"},
        {"ay1:aR1h", 5, "text reference 1 but only 1 texts"},
        {"r0", 0, "object reference 0 but only 0 objects"},
        {"ar1h", 1, "object reference 1 but only 1 objects"},
        {"oy1:az", 6, "input ends inside the record"},
        {"ozzg", 1, "expected a field name (a text), found tag 'z'"},
        {"ciy1:ag", 1, "expected a class name (a text), found tag 'i'"},
        {"oy1:azR0zg", 6, "field \"a\" appears twice"},
        {"au", 2, "digits of an empty-entry count"},
        {"au99999999h", 1, "too many empty entries"},
        {"zz", 1, "unexpected 'z' after the value"},
        {"h", 0, "unknown tag 'h'"},
        {"ag", 1, "unknown tag 'g'"},
        {std::string("a\0h", 3), 1, "unknown tag (byte 0)"},
        {std::string(300, 'a'), 257, "nested too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input \"" + c.text + "\"");
        try {
            Document::parse(c.text, "bad.dat");
            ADD_FAILURE() << "accepted";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.offset(), c.offset) << e.what();
            EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.what();
            // rfind with start position 0 can match only at the beginning, so this tests that the
            // message starts with the source name and the offset.
            EXPECT_EQ(std::string(e.what()).rfind("bad.dat: offset " + std::to_string(c.offset) + ": ", 0),
                      0u);
        }
    }
}

TEST(TypedText, AllowsOnlyBlanksAfterTheValue) {
    EXPECT_EQ(Document::parse("i5\n", "t").root().integer(), 5);
    EXPECT_EQ(Document::parse("y2:a \r\n", "t").root().text(), "a ");  // blanks inside a text are counted
    EXPECT_THROW(Document::parse("i5 z", "t"), ParseError);
}

TEST(TypedText, RealsRoundTripExactly) {
    // Values that a shorter or rounded decimal form would change: fractions without an exact
    // binary form, the smallest and largest magnitudes, and a whole number beyond the 53 bits a
    // double holds exactly.
    const double values[] = {0.1,
                             -35.5,
                             0.9299999999999999,
                             1.0 / 3.0,
                             1e-300,
                             4.9406564584124654e-324,
                             std::numeric_limits<double>::max(),
                             123456789012345678.0,
                             -0.0,
                             2.5e-7};
    for (const double v : values) {
        SCOPED_TRACE(v);
        Writer w;
        w.real(v);
        const Document doc = Document::parse(w.str(), "t");
        const double back = doc.root().real();
        // The bytes are compared because -0.0 == 0.0 is true, and a lost sign would otherwise go
        // unnoticed.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << w.str();
    }
    struct Form {
        double value;
        const char* text;
    };
    // Zero has a tag of its own and other whole values use the integer form. Negative zero must
    // keep the d form, since an integer could not carry its sign.
    const Form forms[] = {{0, "z"}, {3, "i3"}, {-26, "i-26"}, {0.5, "d0.5"}, {-0.0, "d-0"}};
    for (const Form& f : forms) {
        Writer w;
        w.real(f.value);
        EXPECT_EQ(w.str(), f.text);
    }
}

TEST(TypedText, WriterEncodesTextsSafely) {
    Writer w;
    w.beginArray().text("Hero Jump").text("a+b/c%").text("Hero Jump").text("").text("\xC3\xA9").endArray();
    // "Hero Jump" is written as 11 encoded bytes, and its second use becomes R0. The empty text is
    // written as y0:, and the accented letter takes six bytes.
    EXPECT_EQ(w.str(), "ay11:Hero%20Jumpy12:a%2Bb%2Fc%25R0y0:y6:%C3%A9h");
    const Document doc = Document::parse(w.str(), "t");
    EXPECT_EQ(doc.root().at(1).text(), "a+b/c%");
    EXPECT_EQ(doc.root().at(2).text(), "Hero Jump");
    EXPECT_EQ(doc.root().at(4).text(), "\xC3\xA9");
}

// This holds only if the writer numbers texts and objects at the same points as the reader does.
// Runs of empty entries must return as a u count, while a single null stays n.
TEST(TypedText, ParsedTreesWriteBackToTheSameText) {
    const std::string texts[] = {
        sheetWithReferences,
        "anztfkmpi-5d0.25au3y1:xR0hh",
        "aau2hr1oy1:Kcy1:Cy1:vr3ggr2r0h",  // shared and cyclic nodes come back as object references
        "acy1:Cy1:eoy1:fr1gy1:br2gh",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Document doc = Document::parse(text, "t");
        Writer w;
        // The third text contains records that refer to themselves. The writer must recognise a
        // node it has already started and write its number, or it would never finish.
        w.value(doc.root());
        EXPECT_EQ(w.str(), text);
    }
}

// Misuse by the calling code raises logic_error, unlike the ParseError used for bad input. The
// cases cover asking for the result too early, with nothing written or an array still open, a
// field name without its value, a closing call of the wrong kind, a second value at the top level
// and a reference to an object that has not been written.
TEST(TypedText, WriterRejectsMisuse) {
    EXPECT_THROW(Writer().str(), std::logic_error);
    EXPECT_THROW(Writer().beginArray().str(), std::logic_error);
    EXPECT_THROW(Writer().beginRecord().integer(1), std::logic_error);  // value without a field name
    EXPECT_THROW(Writer().beginRecord().field("a").field("b"), std::logic_error);
    EXPECT_THROW(Writer().beginRecord().field("a").endRecord(), std::logic_error);
    EXPECT_THROW(Writer().beginArray().endRecord(), std::logic_error);
    EXPECT_THROW(Writer().integer(1).integer(2), std::logic_error);
    EXPECT_THROW(Writer().emptyEntries(2), std::logic_error);
    EXPECT_THROW(Writer().beginArray().object(1), std::logic_error);
}

TEST(TypedText, EveryCutOrChangedByteOfASheetIsReadOrRefusedCleanly) {
    // Run under the address sanitizer, this shows that no input is read out of bounds.
    const std::string& text = sheetWithReferences;
    std::size_t refused = 0;
    // Runs from the empty text to the sheet without its last byte. The array is closed only by
    // that last byte, so each of the 376 prefixes must be refused.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        try {
            Document::parse(text.substr(0, cut), "cut");
        } catch (const ParseError& e) {
            ++refused;
            // A fault may lie at the very end of the shortened text, but never beyond it.
            EXPECT_LE(e.offset(), cut);
        }
    }
    EXPECT_EQ(refused, text.size());  // no prefix of one array is a whole value
    // Mostly tags and marks with a meaning in the format, plus a digit, a zero byte and a byte
    // that cannot occur in UTF-8. They turn lengths, references and nesting into wrong ones at
    // every position.
    const char replacements[] = {'a', 'h', 'g', 'c', 'o', 'r', 'R', 'y', 'u', '9', ':', '%', '\0', '\xFF'};
    for (std::size_t at = 0; at < text.size(); ++at)
        for (const char r : replacements) {
            std::string changed = text;
            changed[at] = r;
            try {
                // A changed text may still be valid, for example when a digit of a coordinate
                // becomes 9, so refusals are not counted. An exception of another type would
                // escape the handler and fail the test.
                Document::parse(changed, "changed");
            } catch (const ParseError& e) {
                EXPECT_LE(e.offset(), changed.size());
            }
        }
}
