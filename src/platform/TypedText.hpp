#pragma once
// Typed text serialisation: a compact tagged text form (sprite-sheet files are written in it).
// The reader builds a value tree owned by a Document; the Writer produces text the reader reads.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::typedtext {

/// A malformed input: the text names the source, the byte offset and the fault.
class ParseError : public std::runtime_error {
public:
    ParseError(const std::string& source, std::size_t offset, const std::string& fault);
    std::size_t offset() const { return offset_; }
    const std::string& fault() const { return fault_; }

private:
    std::size_t offset_;
    std::string fault_;
};

class Document;

/// One node of a read tree. Nodes shared through object references are the same node.
class Value {
public:
    enum class Kind { Null, Integer, Real, Bool, Text, Array, Record };
    using Field = std::pair<std::string, const Value*>;

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Real; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isRecord() const { return kind_ == Kind::Record; }
    /// A record written with its class name (the name is empty for an untyped record).
    bool isClassRecord() const { return kind_ == Kind::Record && hasClass_; }

    /// Each accessor throws std::runtime_error naming the source when the kind does not fit.
    bool boolean() const;
    /// Any number with a whole value that fits in 64 bits.
    std::int64_t integer() const;
    /// Any number with a whole value that fits in 32 bits.
    std::int32_t int32() const;
    /// Any number.
    double real() const;
    const std::string& text() const;

    const std::vector<const Value*>& items() const;  // an array's entries; empty ones are Null
    std::size_t size() const { return items().size(); }
    const Value& at(std::size_t index) const;

    const std::string& className() const;
    const std::vector<Field>& fields() const;         // in file order
    const Value* find(std::string_view name) const;   // nullptr when absent
    const Value& field(std::string_view name) const;  // throws when absent

    /// Byte offset of the value's tag in the source text.
    std::size_t offset() const { return offset_; }

    /// Only a Document makes nodes.
    class Token {
        friend class Document;
        Token() = default;
    };
    Value(Token, Kind kind, std::size_t offset, const std::string* source)
        : kind_(kind), offset_(offset), source_(source) {}

private:
    friend class Reader;
    [[noreturn]] void fail(const std::string& fault) const;
    std::string describe() const;

    Kind kind_;
    std::size_t offset_;
    const std::string* source_;
    bool boolean_ = false;
    bool hasClass_ = false;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string text_;  // text value or class name
    std::vector<const Value*> items_;
    std::vector<Field> fields_;
};

/// A parsed text: owns every node of its tree.
class Document {
public:
    /// Reads exactly one value (trailing blanks and line ends are allowed). Throws ParseError.
    static Document parse(std::string_view text, std::string source);

    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;
    ~Document();

    const Value& root() const { return *root_; }
    const std::string& source() const { return *source_; }

private:
    friend class Reader;
    Document() = default;
    Value* make(Value::Kind kind, std::size_t offset);

    std::unique_ptr<std::string> source_;
    std::vector<std::unique_ptr<Value>> nodes_;
    const Value* root_ = nullptr;
};

/// Streams one value in the typed text form. Texts that repeat are written as text-table
/// references unless `reuseTexts` is off; reals are written in their shortest exact form.
class Writer {
public:
    struct Options {
        bool reuseTexts = true;
    };
    Writer() = default;
    explicit Writer(Options options) : options_(options) {}

    Writer& null();
    Writer& boolean(bool value);
    Writer& integer(std::int64_t value);
    Writer& real(double value);
    Writer& text(std::string_view value);
    Writer& emptyEntries(std::size_t count);  // inside an array only

    Writer& beginArray();
    Writer& endArray();
    Writer& beginRecord();  // untyped
    Writer& beginClass(std::string_view className);
    Writer& field(std::string_view name);  // a record's field name; its value follows
    Writer& endRecord();
    /// A reference to an array or record already begun, by its object-table index.
    Writer& object(std::size_t index);
    /// The object-table index the next array or record will take.
    std::size_t nextObjectIndex() const { return objects_; }

    /// Writes a read value back, shared nodes as object references.
    Writer& value(const Value& value);

    /// The finished text; throws std::logic_error while a container is open or nothing was written.
    const std::string& str() const;

private:
    enum class Open { Array, Record };
    void beforeValue();
    void rawText(std::string_view value);
    void valueNode(const Value& node, std::map<const Value*, std::size_t>& written);

    Options options_;
    std::string out_;
    std::map<std::string, std::size_t, std::less<>> texts_;
    std::size_t textCount_ = 0;
    std::size_t objects_ = 0;
    std::vector<Open> open_;
    bool expectName_ = false;
    bool done_ = false;
};

/// Percent-encoding used for texts: keeps A-Z, a-z, 0-9, "-", "_" and ".".
std::string percentEncode(std::string_view text);

}  // namespace plat::typedtext
