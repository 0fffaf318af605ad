/*
 * Turns the text of an input script into a list of timed events. Each line loses its comment, is
 * split into words and goes to parseLine(), which checks and converts them. The helpers report a
 * fault as std::invalid_argument, and parseInputScript() throws it on with the source and line
 * number, so one bad line ends the whole parse. Sorting comes last, which lets a consumer walk the
 * list once from the front.
 */
#include "InputScript.hpp"

#include "Options.hpp"
#include "platform/Files.hpp"
#include "platform/Services.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

// Runs of blanks give no empty words. '\r' counts as a blank, so lines ending in CRLF read like
// the others.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t s = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > s) out.emplace_back(line.substr(s, i - s));
    }
    return out;
}

template <class T>
T number(const std::string& s, const char* what) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word has to be used up: "12px" stops at the "p" and is refused.
    if (ec != std::errc() || p != s.data() + s.size())
        throw std::invalid_argument(std::string(what) + " " + plat::quoteForMessage(s) + " is not a number");
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars also reads "inf" and "nan". A NaN time would pass the test for negative
        // values and break the ordering the sort relies on.
        if (!std::isfinite(v))
            throw std::invalid_argument(std::string(what) + " " + plat::quoteForMessage(s) +
                                        " is not finite");
    }
    return v;
}

// Needs at least one word, as w[0] is read at once; the caller skips empty lines.
InputEvent parseLine(const std::vector<std::string>& w) {
    InputEvent e;
    e.time = number<double>(w[0], "time");
    if (e.time < 0) throw std::invalid_argument("time " + plat::quoteForMessage(w[0]) + " is negative");
    if (w.size() < 2) throw std::invalid_argument("no event after the time");
    const std::string& kind = w[1];
    // Has to run before the values are read, since it proves that w[2] and w[3] exist. The 2 added
    // to n stands for the time and the event name.
    auto want = [&](std::size_t n) {
        if (w.size() != n + 2)
            throw std::invalid_argument(plat::quoteForMessage(kind) + " wants " + std::to_string(n) +
                                        " value" + (n == 1 ? "" : "s"));
    };
    if (kind == "press") {
        want(2);
        e.kind = InputEvent::Kind::Press;
        e.x = number<double>(w[2], "x");
        e.y = number<double>(w[3], "y");
    } else if (kind == "resize") {
        want(2);
        e.kind = InputEvent::Kind::Resize;
        e.width = number<int>(w[2], "width");
        e.height = number<int>(w[3], "height");
        if (e.width < 1 || e.height < 1 || e.width > maxStageSide || e.height > maxStageSide)
            throw std::invalid_argument("size " + plat::quoteForMessage(w[2] + "x" + w[3]) +
                                        " is out of range");
    } else if (kind == "hide" || kind == "show" || kind == "fullscreen") {
        want(0);
        e.kind = kind == "hide"   ? InputEvent::Kind::Hide
                 : kind == "show" ? InputEvent::Kind::Show
                                  : InputEvent::Kind::Fullscreen;
    } else {
        throw std::invalid_argument("unknown event " + plat::quoteForMessage(kind));
    }
    return e;
}

}  // namespace

std::vector<InputEvent> parseInputScript(std::string_view text, const std::string& source) {
    std::vector<InputEvent> events;
    std::size_t pos = 0, lineNo = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // After a last line without '\n' this is one past the size, which still ends the loop.
        pos = end + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) continue;
        try {
            events.push_back(parseLine(w));
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(source + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return events;
}

std::vector<InputEvent> readInputScript(const std::filesystem::path& file) {
    return parseInputScript(plat::readRegularFile(file, maxInputScriptBytes), file.string());
}
