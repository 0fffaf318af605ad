// A level's stored solution file.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "LevelCheck.hpp"

namespace levelcheck {

namespace {

// Turns the JSON text of a solution into tap sequences and timed windows, then checks where the
// taps fall. readSolution reads the main "taps" list first and the "also" lists after it, all
// through readTaps, and throws at the first malformed value. The windows come last because they
// are checked against the sequences already read. checkSolution works on the finished Solution and
// reports findings instead of throwing.
std::vector<Solution::Tap> readTaps(const nlohmann::json& json, const std::string& where) {
    if (!json.is_array() || json.empty())
        throw std::runtime_error(where + " must be a non-empty array of [x, y] points");
    std::vector<Solution::Tap> taps;
    for (const auto& p : json) {
        const bool timed = p.is_array() && p.size() == 3;
        // The array test comes first, so the size and element tests only run on arrays.
        if (!p.is_array() || (p.size() != 2 && !timed) || !p[0].is_number() || !p[1].is_number() ||
            (timed && !p[2].is_number()))
            throw std::runtime_error(where + ": " + p.dump() + " is not an [x, y] point or [x, y, seconds]");
        Solution::Tap tap{p[0].get<double>(), p[1].get<double>(), std::nullopt};
        if (timed) tap.wait = p[2].get<double>();
        if (!std::isfinite(tap.x) || !std::isfinite(tap.y))
            throw std::runtime_error(where + ": a point is not finite");
        // Both ends are allowed: [300, 200, 60] passes and a wait of 60.5 throws. A wait of 0
        // differs from a two-number point, which leaves wait empty.
        if (tap.wait && !(*tap.wait >= 0 && *tap.wait <= 60))
            throw std::runtime_error(where + ": a wait lies from 0 to 60 seconds");
        taps.push_back(tap);
    }
    return taps;
}

}  // namespace

Solution readSolution(const std::string& text, const std::string& source) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(source + ": not JSON: " + e.what());
    }
    if (!json.is_object() || !json.contains("taps"))
        throw std::runtime_error(source + ": needs the member \"taps\"");
    // Refusing other members keeps a misspelt "also" or "timed" from being silently ignored.
    for (const auto& [key, value] : json.items())
        if (key != "taps" && key != "also" && key != "timed")
            throw std::runtime_error(source + ": unknown member \"" + key + "\"");
    Solution s;
    s.sequences.push_back(readTaps(json["taps"], source + ", \"taps\""));
    if (json.contains("also")) {
        if (!json["also"].is_array())
            throw std::runtime_error(source + ": \"also\" must be an array of tap lists");
        for (std::size_t i = 0; i < json["also"].size(); ++i)
            s.sequences.push_back(readTaps(json["also"][i], source + ", \"also\" " + std::to_string(i + 1)));
    }
    if (json.contains("timed")) {
        if (!json["timed"].is_array())
            throw std::runtime_error(source + ": \"timed\" must be an array of [tap, from, to]");
        for (const auto& t : json["timed"]) {
            // The tap number must be stored as a non-negative integer, so -2 and 2.0 are both
            // refused.
            if (!t.is_array() || t.size() != 3 || !t[0].is_number_unsigned() || !t[1].is_number() ||
                !t[2].is_number())
                throw std::runtime_error(source + ": \"timed\": " + t.dump() + " is not [tap, from, to]");
            Solution::Timed timed{t[0].get<std::size_t>(), t[1].get<double>(), t[2].get<double>()};
            // A window applies to every sequence, so the shortest one limits it. With sequences of
            // 4 and 3 taps, taps 2 and 3 are accepted. Counting starts at 1, and tap 1 is refused
            // because it follows no other.
            std::size_t shortest = s.sequences.front().size();
            for (const auto& sequence : s.sequences) shortest = std::min(shortest, sequence.size());
            if (timed.tap < 2 || timed.tap > shortest)
                throw std::runtime_error(source + ": \"timed\": tap " + std::to_string(timed.tap) +
                                         " is not a follow-up tap of every sequence");
            if (!(timed.from >= 0 && timed.from <= timed.to && timed.to <= 60))
                throw std::runtime_error(source +
                                         ": \"timed\": a window lies from 0 to 60 seconds, from <= to");
            s.timed.push_back(timed);
        }
    }
    return s;
}

void checkSolution(int, const Solution& solution, const Findings& out) {
    for (std::size_t k = 0; k < solution.sequences.size(); ++k)
        for (const Solution::Tap& t : solution.sequences[k]) {
            // Solution 1 is the "taps" list, so the first "also" list appears here as solution 2.
            const std::string at = "solution " + std::to_string(k + 1) + " taps (" + formatNumber(t.x) +
                                   ", " + formatNumber(t.y) + ")";
            // The edges count as inside: x = 600 passes. A tap at (610, 50) gets this finding and
            // the next one.
            if (t.x < 0 || t.x > 600 || t.y < 0 || t.y > 400)
                out.safe("P13", at + " outside the design area");
            if (t.x > 540 && t.y < 120) out.safe("P13", at + " under the HUD buttons");
        }
}

}  // namespace levelcheck
