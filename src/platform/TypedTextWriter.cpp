/*
 * Builds typed text by appending to one string, checking the nesting as it goes. Single values and
 * containers pass through beforeValue(), which enforces one top-level value and, inside a record,
 * a name before each value. open_ is the stack of unfinished containers, and expectName_ says
 * whether the innermost record is due a name. textCount_ and objects_ number texts and containers
 * in the order the Reader does, which is what makes references resolve. value() drives the same
 * methods from a parsed tree.
 */
#include <charconv>
#include <cmath>

#include "platform/TypedText.hpp"

namespace plat::typedtext {

namespace {

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Encoding goes byte by byte, so C3 A9 becomes %C3%A9. Without the unsigned cast a byte
        // above 0x7F could be negative and c >> 4 would index outside hex.
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

void Writer::beforeValue() {
    if (open_.empty()) {
        if (done_) throw std::logic_error("typed text writer: a second top-level value");
        done_ = true;
    } else if (open_.back() == Open::Record) {
        if (expectName_) throw std::logic_error("typed text writer: a record value without a field name");
        // This value fills the current field, so a name is due next. For a container this
        // describes the outer record; the end methods work the state out again.
        expectName_ = true;
    }
}

void Writer::rawText(std::string_view value) {
    // New texts are numbered in writing order, field and class names included, to match the
    // Reader's text table. Writing "ab" twice as the first texts gives y2:ab and then R0.
    if (options_.reuseTexts) {
        if (auto it = texts_.find(value); it != texts_.end()) {
            out_ += 'R';
            out_ += std::to_string(it->second);
            return;
        }
        texts_.emplace(std::string(value), textCount_);
    }
    ++textCount_;
    const std::string encoded = percentEncode(value);
    out_ += 'y';
    out_ += std::to_string(encoded.size());
    out_ += ':';
    out_ += encoded;
}

Writer& Writer::null() {
    beforeValue();
    out_ += 'n';
    return *this;
}

Writer& Writer::boolean(bool value) {
    beforeValue();
    out_ += value ? 't' : 'f';
    return *this;
}

Writer& Writer::integer(std::int64_t value) {
    beforeValue();
    if (value == 0) {
        out_ += 'z';
    } else {
        out_ += 'i';
        out_ += std::to_string(value);
    }
    return *this;
}

Writer& Writer::real(double value) {
    if (std::isnan(value)) {
        beforeValue();
        out_ += 'k';
        return *this;
    }
    if (std::isinf(value)) {
        beforeValue();
        out_ += value < 0 ? 'm' : 'p';
        return *this;
    }
    // Whole values in range go out as integers; -0 keeps its sign as a real.
    if (std::trunc(value) == value && std::abs(value) < 9007199254740992.0 &&
        !(value == 0 && std::signbit(value)))
        return integer(static_cast<std::int64_t>(value));
    // Called here and not at the top, because integer() above makes its own call and a second one
    // would throw inside a record or at top level.
    beforeValue();
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_ += 'd';
    out_.append(buffer, result.ptr);
    return *this;
}

Writer& Writer::text(std::string_view value) {
    beforeValue();
    rawText(value);
    return *this;
}

// There is no beforeValue() call: the check below proves that an array is open, and entries there
// change no state.
Writer& Writer::emptyEntries(std::size_t count) {
    if (open_.empty() || open_.back() != Open::Array)
        throw std::logic_error("typed text writer: empty entries outside an array");
    if (count == 0) return *this;
    out_ += 'u';
    out_ += std::to_string(count);
    return *this;
}

Writer& Writer::beginArray() {
    beforeValue();
    out_ += 'a';
    ++objects_;
    open_.push_back(Open::Array);
    return *this;
}

Writer& Writer::endArray() {
    if (open_.empty() || open_.back() != Open::Array)
        throw std::logic_error("typed text writer: no array to end");
    out_ += 'h';
    open_.pop_back();
    // The container just closed was a value of its parent, so a parent record now waits for its
    // next name or its end; a parent array has no names.
    expectName_ = !open_.empty() && open_.back() == Open::Record;
    return *this;
}

Writer& Writer::beginRecord() {
    beforeValue();
    out_ += 'o';
    ++objects_;
    open_.push_back(Open::Record);
    expectName_ = true;
    return *this;
}

Writer& Writer::beginClass(std::string_view className) {
    beforeValue();
    out_ += 'c';
    rawText(className);
    ++objects_;
    open_.push_back(Open::Record);
    expectName_ = true;
    return *this;
}

Writer& Writer::field(std::string_view name) {
    if (open_.empty() || open_.back() != Open::Record || !expectName_)
        throw std::logic_error("typed text writer: a field name outside a record or twice in a row");
    rawText(name);
    expectName_ = false;
    return *this;
}

Writer& Writer::endRecord() {
    if (open_.empty() || open_.back() != Open::Record)
        throw std::logic_error("typed text writer: no record to end");
    if (!expectName_) throw std::logic_error("typed text writer: a field name without its value");
    out_ += 'g';
    open_.pop_back();
    expectName_ = !open_.empty() && open_.back() == Open::Record;
    return *this;
}

Writer& Writer::object(std::size_t index) {
    // The index of a container still open is allowed, which is how a cycle is written.
    if (index >= objects_) throw std::logic_error("typed text writer: reference to an object not yet begun");
    beforeValue();
    out_ += 'r';
    out_ += std::to_string(index);
    return *this;
}

Writer& Writer::value(const Value& node) {
    // The map lasts for one call, so a node passed to value() twice is written out twice.
    std::map<const Value*, std::size_t> written;
    valueNode(node, written);
    return *this;
}

void Writer::valueNode(const Value& node, std::map<const Value*, std::size_t>& written) {
    switch (node.kind()) {
        case Value::Kind::Null:
            null();
            return;
        case Value::Kind::Bool:
            boolean(node.boolean());
            return;
        case Value::Kind::Integer:
            integer(node.integer());
            return;
        case Value::Kind::Real:
            real(node.real());
            return;
        case Value::Kind::Text:
            text(node.text());
            return;
        case Value::Kind::Array:
        case Value::Kind::Record:
            break;
    }
    if (auto it = written.find(&node); it != written.end()) {
        object(it->second);
        return;
    }
    // Recorded before the begin call raises objects_, so the number is this container's own index,
    // and before its children are visited, so a child pointing back becomes a reference instead of
    // endless recursion.
    written.emplace(&node, objects_);
    if (node.isArray()) {
        beginArray();
        // Runs of empty entries go out as one count.
        const auto& items = node.items();
        for (std::size_t i = 0; i < items.size();) {
            std::size_t run = 0;
            while (i + run < items.size() && items[i + run]->isNull()) ++run;
            // A single empty entry goes out as n, shorter than u1. Items 5, null, null, 0 become
            // ai5u2zh.
            if (run >= 2) {
                emptyEntries(run);
                i += run;
            } else {
                valueNode(*items[i++], written);
            }
        }
        endArray();
        return;
    }
    if (node.isClassRecord())
        beginClass(node.className());
    else
        beginRecord();
    for (const auto& [name, item] : node.fields()) {
        field(name);
        valueNode(*item, written);
    }
    endRecord();
}

const std::string& Writer::str() const {
    // done_ is set when the top-level value begins, so open_ must be checked too for a container
    // still being filled.
    if (!done_ || !open_.empty()) throw std::logic_error("typed text writer: the value is not complete");
    return out_;
}

}  // namespace plat::typedtext
