/*
 * Parses the tagged text form into a tree of nodes and answers typed questions about them.
 * Document::parse stores the source name, then a Reader walks the input once by recursive descent,
 * choosing a branch by one-character tags. The Reader fills a text table and an object table in
 * reading order and reference tags index into them, so the order of insertion is part of the
 * format. The Document owns the nodes and the source name they point to, so a Value must not be
 * used after its Document is gone.
 */
#include "platform/TypedText.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace plat::typedtext {

namespace {

// Bounds the recursion of Reader::value. The root has depth 0 and the test is for greater than, so
// 257 levels pass and the next one is an error.
constexpr std::size_t maxDepth = 256;
// A budget for the whole document, not for one array: a count such as u1000000 takes a few bytes
// of input yet asks for a million entries.
constexpr std::size_t maxEmptyEntries = 1u << 20;

const char* kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null:
            return "no value";
        case Value::Kind::Integer:
            return "an integer";
        case Value::Kind::Real:
            return "a real";
        case Value::Kind::Bool:
            return "a boolean";
        case Value::Kind::Text:
            return "a text";
        case Value::Kind::Array:
            return "an array";
        case Value::Kind::Record:
            return "a record";
    }
    return "a value";
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t utf8Sequence(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0)
        len = 2, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
        len = 3, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
        len = 4, cp = b & 0x07;
    else
        return 0;
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point allowed for each length, indexed by that length. This rejects overlong
    // forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach. Surrogates and values
    // above 0x10FFFF are refused as well.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

ParseError::ParseError(const std::string& source, std::size_t offset, const std::string& fault)
    : std::runtime_error(source + ": offset " + std::to_string(offset) + ": " + fault),
      offset_(offset),
      fault_(fault) {}

// ---- Value ----

std::string Value::describe() const {
    std::string what = kindName(kind_);
    if (isClassRecord()) what += " of class " + text_;
    return what + " at offset " + std::to_string(offset_);
}

// Unlike Reader::error this throws a plain std::runtime_error, since the text did parse and its
// content is not what the caller asked for. Catching std::runtime_error covers both, as ParseError
// derives from it.
void Value::fail(const std::string& fault) const {
    throw std::runtime_error(*source_ + ": " + fault);
}

bool Value::boolean() const {
    if (kind_ != Kind::Bool) fail("expected a boolean, found " + describe());
    return boolean_;
}

// A real is accepted when it has no fraction, so 3.0 gives 3 and 3.5 fails. NaN fails the
// comparison with its own truncation; the infinities pass that but fail the range test.
std::int64_t Value::integer() const {
    if (kind_ == Kind::Integer) return integer_;
    if (kind_ != Kind::Real) fail("expected a whole number, found " + describe());
    // 2^63 is exact as a double; anything from there on does not fit.
    if (!(std::trunc(real_) == real_ && real_ >= -9223372036854775808.0 && real_ < 9223372036854775808.0))
        fail("expected a whole number, found the real at offset " + std::to_string(offset_));
    return static_cast<std::int64_t>(real_);
}

// Goes through integer(), so a whole real such as 7.0 is accepted here too.
std::int32_t Value::int32() const {
    const std::int64_t v = integer();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        fail("the number at offset " + std::to_string(offset_) + " does not fit in 32 bits");
    return static_cast<std::int32_t>(v);
}

double Value::real() const {
    if (kind_ == Kind::Real) return real_;
    if (kind_ != Kind::Integer) fail("expected a number, found " + describe());
    return static_cast<double>(integer_);
}

const std::string& Value::text() const {
    if (kind_ != Kind::Text) fail("expected a text, found " + describe());
    return text_;
}

const std::vector<const Value*>& Value::items() const {
    if (kind_ != Kind::Array) fail("expected an array, found " + describe());
    return items_;
}

const Value& Value::at(std::size_t index) const {
    const auto& all = items();
    if (index >= all.size())
        fail("index " + std::to_string(index) + " is past the end of the array at offset " +
             std::to_string(offset_) + " (" + std::to_string(all.size()) + " entries)");
    return *all[index];
}

// Gives an empty string for an untyped record; isClassRecord() tells that apart from a class
// written with an empty name.
const std::string& Value::className() const {
    if (kind_ != Kind::Record) fail("expected a record, found " + describe());
    return text_;
}

const std::vector<Value::Field>& Value::fields() const {
    if (kind_ != Kind::Record) fail("expected a record, found " + describe());
    return fields_;
}

// A linear search. The Reader refuses repeated names, so the first match is the sole one. A node
// that is not a record throws through fields() instead of giving nullptr.
const Value* Value::find(std::string_view name) const {
    for (const auto& [key, value] : fields())
        if (key == name) return value;
    return nullptr;
}

const Value& Value::field(std::string_view name) const {
    if (const Value* v = find(name)) return *v;
    fail(describe() + " has no field \"" + std::string(name) + "\"");
}

// ---- Reader ----

class Reader {
public:
    Reader(std::string_view text, Document& doc) : in_(text), doc_(doc) {}

    // Blanks are tolerated after the root value but not before it: a leading space reaches value()
    // and is an unknown tag. Input made of blanks alone is reported as empty.
    const Value* document() {
        end_ = in_.size();
        if (blanksFrom(0)) error(0, "empty input, expected a value");
        const Value* root = value(0);
        if (!blanksFrom(pos_)) error(pos_, std::string("unexpected '") + in_[pos_] + "' after the value");
        return root;
    }

private:
    [[noreturn]] void error(std::size_t at, const std::string& fault) const {
        throw ParseError(*doc_.source_, at, fault);
    }

    // Only blanks and line ends from `at` to the end.
    bool blanksFrom(std::size_t at) const {
        for (std::size_t i = at; i < end_; ++i)
            if (in_[i] != '\n' && in_[i] != '\r' && in_[i] != ' ' && in_[i] != '\t') return false;
        return true;
    }

    char next(const char* expecting) {
        if (pos_ >= end_) error(pos_, std::string("input ends where ") + expecting + " was expected");
        return in_[pos_++];
    }

    // Decimal digits with no sign, at least one, as an index, count or length.
    std::size_t count(const char* what) {
        const std::size_t start = pos_;
        std::size_t v = 0;
        while (pos_ < end_ && isDigit(in_[pos_])) {
            // Tested before the step, with room for the largest digit, so v * 10 + 9 cannot wrap
            // around.
            if (v > (std::numeric_limits<std::size_t>::max() - 9) / 10)
                error(start, std::string(what) + " is too large");
            v = v * 10 + static_cast<std::size_t>(in_[pos_++] - '0');
        }
        if (pos_ == start) error(start, std::string("expected the digits of ") + what);
        return v;
    }

    // Reads one value and leaves pos_ just past it; `at` keeps the offset of the tag for messages.
    // There are no separators, a number simply ends at the next tag, so "i5z" holds 5 and then 0.
    const Value* value(std::size_t depth) {
        if (depth > maxDepth) error(pos_, "values are nested too deeply");
        const std::size_t at = pos_;
        const char tag = next("a value");
        switch (tag) {
            case 'n':
                return make(Value::Kind::Null, at);
            case 'z':
                return makeInteger(at, 0);
            case 'i':
                return integer(at);
            case 'd':
                return real(at);
            case 'k':
                return makeReal(at, std::numeric_limits<double>::quiet_NaN());
            case 'm':
                return makeReal(at, -std::numeric_limits<double>::infinity());
            case 'p':
                return makeReal(at, std::numeric_limits<double>::infinity());
            case 't':
            case 'f': {
                Value* v = make(Value::Kind::Bool, at);
                v->boolean_ = tag == 't';
                return v;
            }
            case 'y':
                return newText(at);
            case 'R':
                return textReference(at);
            case 'a':
                return array(at, depth);
            case 'o':
                return record(at, depth, false);
            case 'c':
                return record(at, depth, true);
            case 'r': {
                // An object enters the table when it begins, so a reference may name an array or
                // record that is still open. The tree can therefore contain cycles, and code that
                // walks it has to cope with them, as Writer::valueNode does.
                const std::size_t index = count("an object index");
                if (index >= objects_.size())
                    error(at, "object reference " + std::to_string(index) + " but only " +
                                  std::to_string(objects_.size()) + " objects are known");
                return objects_[index];
            }
            default:
                if (static_cast<unsigned char>(tag) < 0x20 || static_cast<unsigned char>(tag) >= 0x7F)
                    error(at, "unknown tag (byte " + std::to_string(static_cast<unsigned char>(tag)) + ")");
                error(at, std::string("unknown tag '") + tag + "'");
        }
    }

    Value* make(Value::Kind kind, std::size_t at) { return doc_.make(kind, at); }

    Value* makeInteger(std::size_t at, std::int64_t v) {
        Value* node = make(Value::Kind::Integer, at);
        node->integer_ = v;
        return node;
    }

    Value* makeReal(std::size_t at, double v) {
        Value* node = make(Value::Kind::Real, at);
        node->real_ = v;
        return node;
    }

    const Value* integer(std::size_t at) {
        const std::size_t start = pos_;
        if (pos_ < end_ && in_[pos_] == '-') ++pos_;
        const std::size_t digits = pos_;
        while (pos_ < end_ && isDigit(in_[pos_])) ++pos_;
        if (pos_ == digits) error(start, "expected the digits of a whole number after 'i'");
        std::int64_t v = 0;
        const auto [ptr, ec] = std::from_chars(in_.data() + start, in_.data() + pos_, v);
        if (ec != std::errc() || ptr != in_.data() + pos_) error(start, "whole number out of range");
        return makeInteger(at, v);
    }

    void digitsAt(std::size_t& i) {
        while (i < end_ && isDigit(in_[i])) ++i;
    }

    // Scans the accepted shape by hand before converting, so words that from_chars would take,
    // such as "inf" and "nan", are refused; those values have tags of their own. Digits may be
    // missing on one side of the point but not on both: ".5" counts 0 + 1 digits and passes, "."
    // counts none and fails.
    const Value* real(std::size_t at) {
        const std::size_t start = pos_;
        std::size_t i = pos_;
        if (i < end_ && in_[i] == '-') ++i;
        const std::size_t intStart = i;
        digitsAt(i);
        std::size_t mantissaDigits = i - intStart;
        if (i < end_ && in_[i] == '.') {
            const std::size_t fracStart = ++i;
            digitsAt(i);
            mantissaDigits += i - fracStart;
        }
        if (mantissaDigits == 0) error(start, "expected the digits of a real after 'd'");
        if (i < end_ && (in_[i] == 'e' || in_[i] == 'E')) {
            ++i;
            if (i < end_ && (in_[i] == '+' || in_[i] == '-')) ++i;
            const std::size_t expStart = i;
            digitsAt(i);
            if (i == expStart) error(i, "expected the digits of an exponent");
        }
        pos_ = i;
        double v = 0;
        const auto [ptr, ec] = std::from_chars(in_.data() + start, in_.data() + pos_, v);
        if (ec == std::errc::result_out_of_range) error(start, "real out of range");
        if (ec != std::errc() || ptr != in_.data() + pos_) error(start, "malformed real");
        return makeReal(at, v);
    }

    // The length counts encoded bytes, not decoded characters: y5:a%20b reads the five bytes a%20b
    // and yields "a b". Class names and field names written in full pass through here as well, so
    // they take slots in the text table alongside ordinary texts.
    const Value* newText(std::size_t at) {
        const std::size_t length = count("a text length");
        if (next("':' after a text length") != ':') error(pos_ - 1, "expected ':' after a text length");
        // Compared with what remains, because pos_ + length could wrap for a huge length.
        if (length > end_ - pos_)
            error(at, "text of " + std::to_string(length) + " characters runs past the end of the input");
        const std::string_view encoded = in_.substr(pos_, length);
        const std::size_t base = pos_;
        pos_ += length;
        Value* v = make(Value::Kind::Text, at);
        v->text_ = decode(encoded, base);
        texts_.push_back(v);
        return v;
    }

    std::string decode(std::string_view encoded, std::size_t base) const {
        std::string out;
        out.reserve(encoded.size());
        for (std::size_t i = 0; i < encoded.size(); ++i) {
            if (encoded[i] != '%') {
                out += encoded[i];
                continue;
            }
            const int hi = i + 1 < encoded.size() ? hexDigit(encoded[i + 1]) : -1;
            const int lo = i + 2 < encoded.size() ? hexDigit(encoded[i + 2]) : -1;
            if (hi < 0 || lo < 0) error(base + i, "'%' is not followed by two hexadecimal digits");
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // Checked after decoding because one character may be spread over several escapes: %C3%A9
        // is two escapes but a single two-byte sequence. A length of 0 would also stall this loop,
        // so it has to throw.
        for (std::size_t i = 0; i < out.size();) {
            const std::size_t len = utf8Sequence(out, i);
            if (len == 0) error(base, "text is not valid UTF-8 once decoded");
            i += len;
        }
        return out;
    }

    const Value* textReference(std::size_t at) {
        const std::size_t index = count("a text index");
        if (index >= texts_.size())
            error(at, "text reference " + std::to_string(index) + " but only " +
                          std::to_string(texts_.size()) + " texts are known");
        return texts_[index];
    }

    const Value* name(const char* what) {
        const std::size_t at = pos_;
        const char tag = next(what);
        if (tag == 'y') return newText(at);
        if (tag == 'R') return textReference(at);
        error(at, std::string("expected ") + what + " (a text), found tag '" + tag + "'");
    }

    const Value* array(std::size_t at, std::size_t depth) {
        Value* v = make(Value::Kind::Array, at);
        // Registered before its entries are read, so an outer array gets a lower index than the
        // ones inside it. Writer::beginArray counts in the same order.
        objects_.push_back(v);
        for (;;) {
            if (pos_ >= end_)
                error(pos_, "input ends inside the array that begins at offset " + std::to_string(at));
            if (in_[pos_] == 'h') {
                ++pos_;
                return v;
            }
            if (in_[pos_] == 'u') {
                const std::size_t uAt = pos_++;
                const std::size_t n = count("an empty-entry count");
                if (n > maxEmptyEntries - emptyEntries_) error(uAt, "too many empty entries");
                emptyEntries_ += n;
                // The n entries all point to one shared Null node. For "ai5u2zh" the items are 5,
                // null, null and 0.
                v->items_.insert(v->items_.end(), n, null());
                continue;
            }
            v->items_.push_back(value(depth + 1));
        }
    }

    const Value* record(std::size_t at, std::size_t depth, bool typed) {
        Value* v = make(Value::Kind::Record, at);
        if (!typed) objects_.push_back(v);
        if (typed) {
            v->hasClass_ = true;
            // name() can add to the text table but not to the object table, so this record's index
            // is the same as if it were registered first, as an untyped one is.
            v->text_ = name("a class name")->text_;
            objects_.push_back(v);
        }
        for (;;) {
            if (pos_ >= end_)
                error(pos_, "input ends inside the record that begins at offset " + std::to_string(at));
            if (in_[pos_] == 'g') {
                ++pos_;
                return v;
            }
            const std::size_t nameAt = pos_;
            // The reference stays good while value() adds nodes below, because each node is its
            // own heap allocation and growing nodes_ moves the pointers, not the nodes.
            const std::string& key = name("a field name")->text_;
            for (const auto& field : v->fields_)
                if (field.first == key) error(nameAt, "field \"" + key + "\" appears twice in one record");
            v->fields_.emplace_back(key, value(depth + 1));
        }
    }

    // Made on first use and shared by the whole document. Its offset is where reading stood at
    // that moment, so it does not locate later empty entries.
    const Value* null() {
        if (!null_) null_ = make(Value::Kind::Null, pos_);
        return null_;
    }

    std::string_view in_;
    Document& doc_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t emptyEntries_ = 0;
    const Value* null_ = nullptr;
    std::vector<const Value*> texts_;
    std::vector<const Value*> objects_;
};

// ---- Document ----

Document::~Document() = default;

// The node keeps the address of the source name, which is why source_ must be set before the first
// node is made.
Value* Document::make(Value::Kind kind, std::size_t offset) {
    nodes_.push_back(std::make_unique<Value>(Value::Token{}, kind, offset, source_.get()));
    return nodes_.back().get();
}

Document Document::parse(std::string_view text, std::string source) {
    Document doc;
    // Held by pointer so that its address survives moving the Document; the nodes keep a raw
    // pointer to it.
    doc.source_ = std::make_unique<std::string>(std::move(source));
    Reader reader(text, doc);
    doc.root_ = reader.document();
    return doc;
}

}  // namespace plat::typedtext
