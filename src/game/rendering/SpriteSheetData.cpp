/*
 * Turns a parsed typed-text tree into sprite sheets and checks each value before it is used.
 * readAll walks the array of sheets, and Reader descends from sheet to symbol to frame, checking
 * class and field names before it reads a record's values. The first fault throws out of the whole
 * read, so a caller gets either all the sheets or none.
 */
#include "rendering/SpriteSheetData.hpp"

#include <cmath>
#include <initializer_list>
#include <set>
#include <stdexcept>

#include "platform/TypedText.hpp"

namespace {

using plat::typedtext::Value;

constexpr std::string_view animationClass = "com.morvaln.rendering.AnimationData";
constexpr std::string_view frameClass = "com.morvaln.rendering.SpriteData";

class Reader {
public:
    // Keeps only a view of the source name, so the text behind it must outlive the reader.
    explicit Reader(std::string_view source) : source_(source) {}

    // The message reads like "sheets: offset 120: x is not a number". Being noreturn, it lets the
    // checks below go on without an else.
    [[noreturn]] void fail(const Value& at, const std::string& fault) const {
        throw std::runtime_error(std::string(source_) + ": offset " + std::to_string(at.offset()) + ": " +
                                 fault);
    }

    // A record carries exactly the listed fields, each once.
    void expectFields(const Value& record, std::string_view what,
                      std::initializer_list<std::string_view> names) const {
        // Names already met; it catches a repeated field in the loop and a missing one after it.
        // The order of the fields in the record does not matter.
        std::set<std::string_view> seen;
        for (const auto& [name, value] : record.fields()) {
            bool known = false;
            for (std::string_view n : names) known = known || n == name;
            if (!known) fail(*value, std::string(what) + " has an unknown field \"" + name + "\"");
            if (!seen.insert(name).second)
                fail(*value, std::string(what) + " has the field \"" + name + "\" twice");
        }
        for (std::string_view n : names) {
            // A missing field has no value of its own, so the fault is placed at the record.
            if (seen.count(n) == 0)
                fail(record, std::string(what) + " lacks the field \"" + std::string(n) + "\"");
        }
    }

    void expectClass(const Value& value, std::string_view className, std::string_view what) const {
        // Asked first, so that className is read only from a class record.
        if (!value.isClassRecord()) fail(value, std::string(what) + " is not a class record");
        if (value.className() != className) {
            fail(value, "unknown record class \"" + value.className() + "\" where " + std::string(what) +
                            " belongs");
        }
    }

    double finite(const Value& value, std::string_view what) const {
        if (!value.isNumber()) fail(value, std::string(what) + " is not a number");
        const double v = value.real();
        // Refuses NaN and both infinities. Negative numbers pass, as anchors need them.
        if (!std::isfinite(v)) fail(value, std::string(what) + " is not finite");
        return v;
    }

    std::int32_t whole(const Value& value, std::string_view what) const {
        if (!value.isNumber()) fail(value, std::string(what) + " is not a number");
        const double v = value.real();
        // 12.5 differs from its floor, and NaN differs even from itself; infinity equals its floor
        // and is caught by the upper limit. 0 and 2147483647 both pass. The test must come before
        // the cast, because converting a double outside the range of int32 is undefined.
        if (v != std::floor(v) || v < 0 || v > 2147483647.0)
            fail(value, std::string(what) + " is not a whole number >= 0");
        return static_cast<std::int32_t>(v);
    }

    SpriteData frame(const Value& value) const {
        expectClass(value, frameClass, "a frame");
        // Once this passes, each field read below is known to be there exactly once.
        expectFields(value, "a frame", {"x", "y", "width", "height", "anchorX", "anchorY"});
        SpriteData f;
        f.x = whole(value.field("x"), "x");
        f.y = whole(value.field("y"), "y");
        f.width = whole(value.field("width"), "width");
        f.height = whole(value.field("height"), "height");
        f.anchorX = finite(value.field("anchorX"), "anchorX");
        f.anchorY = finite(value.field("anchorY"), "anchorY");
        return f;
    }

    AnimationData animation(const Value& value) const {
        expectClass(value, animationClass, "a symbol");
        expectFields(value, "a symbol", {"name", "scale", "frames"});
        AnimationData a;
        const Value& name = value.field("name");
        if (!name.isText()) fail(name, "a symbol's name is not a text");
        // Read before the other fields because their fault messages quote the name.
        a.name = name.text();
        a.scale = finite(value.field("scale"), "scale");
        // Frames are drawn at 1 / scale, so 0 would divide by zero and a negative scale would
        // mirror them.
        if (a.scale <= 0) fail(value.field("scale"), "the symbol \"" + a.name + "\" has a scale <= 0");
        const Value& frames = value.field("frames");
        if (!frames.isArray()) fail(frames, "the frames of \"" + a.name + "\" are not an array");
        // Keeps the promise of AnimationData that a symbol has at least one frame.
        if (frames.size() == 0) fail(frames, "the symbol \"" + a.name + "\" has no frame");
        for (const Value* f : frames.items()) a.frames.push_back(frame(*f));
        return a;
    }

    SpriteSheetData sheet(const Value& value) const {
        if (!value.isRecord()) fail(value, "a sheet is not a record");
        // A sheet may be a plain record or a record of the sheet class, while symbols and frames
        // must name their class.
        if (value.isClassRecord() && value.className() != SpriteSheetData::className) {
            fail(value, "unknown record class \"" + value.className() + "\" where a sheet belongs");
        }
        expectFields(value, "a sheet", {"textureName", "animations"});
        SpriteSheetData s;
        const Value& texture = value.field("textureName");
        if (!texture.isText()) fail(texture, "a sheet's textureName is not a text");
        s.textureName = texture.text();
        const Value& animations = value.field("animations");
        if (!animations.isArray())
            fail(animations, "the animations of \"" + s.textureName + "\" are not an array");
        // An empty array is accepted here, so a sheet may have no symbols.
        for (const Value* a : animations.items()) s.animations.push_back(animation(*a));
        return s;
    }

private:
    std::string_view source_;
};

}  // namespace

std::vector<SpriteSheetData> SpriteSheetData::readAll(const Value& root, std::string_view source) {
    Reader reader(source);
    if (!root.isArray()) reader.fail(root, "the file does not hold an array of sheets");
    std::vector<SpriteSheetData> sheets;
    // An empty root array gives an empty result, not an error.
    for (const Value* item : root.items()) sheets.push_back(reader.sheet(*item));
    return sheets;
}
