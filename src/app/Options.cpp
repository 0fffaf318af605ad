/*
 * Reads the command line into an Options value. parseOptions() walks the arguments once, and its
 * value() helper moves the shared index on to take the word after an option. Small checkers turn
 * that word into a bounded number or a path. A bad word ends the parse with a UsageError, so the
 * caller gets a full result or none. A repeated option replaces its earlier value, except
 * --screenshot, which collects.
 */
#include "Options.hpp"

#include <charconv>
#include <cmath>

#include "platform/Services.hpp"

namespace {

// True only if the whole text is one number that fits T. from_chars takes no leading blank or plus
// sign, and no minus for an unsigned T, so "--seed -1" is refused.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string shown(const std::string& s) {
    return plat::quoteForMessage(s);
}

double seconds(const std::string& option, const std::string& s) {
    double v = 0;
    // NaN compares false with both bounds, so it takes the isfinite() test to keep it out.
    if (!parseNumber(s, v) || !std::isfinite(v) || v < 0 || v > maxSeconds)
        throw UsageError(option + " wants a number of seconds from 0 to " + std::to_string(long(maxSeconds)) +
                         ", not " + shown(s));
    return v;
}

std::filesystem::path folderOrFile(const std::string& option, const std::string& s) {
    // An empty path would count as given and, joined with a file name, would mean the current
    // folder.
    if (s.empty()) throw UsageError(option + " wants a path, not an empty text");
    return s;
}

// Both bounds are allowed values. A number too large for an int already fails in parseNumber().
int boundedInt(const std::string& option, const std::string& s, int lo, int hi) {
    int v = 0;
    if (!parseNumber(s, v) || v < lo || v > hi)
        throw UsageError(option + " wants a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", not " + shown(s));
    return v;
}

}  // namespace

std::string usage() {
    return "usage: game [options]\n"
           "  --headless            run without a window or sound device (game time, fixed frame rate)\n"
           "  --size WxH            window or stage size in pixels (default 960x640)\n"
           "  --seconds S           stop after S seconds (headless default 5)\n"
           "  --screenshot T:FILE   write a PNG of the frame at T seconds (repeatable)\n"
           "  --input FILE          scripted events: lines 'T press X Y', 'T resize W H', 'T hide',\n"
           "                        'T show', 'T fullscreen'; '#' starts a comment\n"
           "  --data-dir DIR        where settings and logs are kept\n"
           "  --assets DIR          the folder holding the asset packs (default: assets/ beside the "
           "program)\n"
           "  --seed N              seed of the random numbers\n"
           "  --fps N               headless frames per second (default 60)\n"
           "  --fullscreen          start in fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --level N             start at level N (1 to 50)\n"
           "  --debug-physics       draw the physics shapes\n"
           "  --timings             headless: print when the first frame was drawn and the pack loaded\n"
           "  --help                show this text\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so the loop goes on behind it; a branch may call this once only.
        // The word is taken as it stands, even if it looks like an option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " wants a value");
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--size") {
            const std::string& v = value();
            // Cuts at the first "x": "960x640x2" leaves "640x2" for the height, which boundedInt()
            // refuses.
            auto x = v.find('x');
            if (x == std::string::npos) throw UsageError("--size wants WxH, not " + shown(v));
            o.width = boundedInt("--size", v.substr(0, x), 1, maxStageSide);
            o.height = boundedInt("--size", v.substr(x + 1), 1, maxStageSide);
        } else if (a == "--seconds") {
            o.seconds = seconds(a, value());
        } else if (a == "--screenshot") {
            const std::string& v = value();
            // Cuts at the first colon, so the file name may hold others: "2.5:a:b.png" means 2.5 s
            // and "a:b.png".
            auto colon = v.find(':');
            if (colon == std::string::npos || colon + 1 == v.size())
                throw UsageError("--screenshot wants T:FILE, not " + shown(v));
            o.screenshots.push_back({seconds(a, v.substr(0, colon)), v.substr(colon + 1)});
        } else if (a == "--input") {
            o.inputFile = folderOrFile(a, value());
        } else if (a == "--data-dir") {
            o.dataDir = folderOrFile(a, value());
        } else if (a == "--assets") {
            o.assetsDir = folderOrFile(a, value());
        } else if (a == "--seed") {
            // The seed may use all 64 bits, more than boundedInt() can hold.
            std::uint64_t s = 0;
            const std::string& v = value();
            if (!parseNumber(v, s))
                throw UsageError("--seed wants a whole number, 0 or more, not " + shown(v));
            o.seed = s;
        } else if (a == "--fps") {
            o.fps = boundedInt(a, value(), 1, 1000);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--level") {
            o.level = boundedInt(a, value(), 1, 50);
        } else if (a == "--debug-physics") {
            o.debugPhysics = true;
        } else if (a == "--timings") {
            o.timings = true;
        } else if (a == "--help" || a == "-h") {
            // The loop goes on, so a bad option after --help still throws.
            o.help = true;
        } else {
            throw UsageError("unknown option " + shown(a));
        }
    }
    return o;
}
