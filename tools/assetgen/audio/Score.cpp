/*
 * Reads the text notation for tunes and chord charts and answers pitch questions about the result.
 * split cuts the text at whitespace; parseNotes and parseChords turn the tokens into timed notes
 * and bars of chords, sharing pitchClass for note names, and malformed tokens raise
 * std::invalid_argument through fail. No state is kept between calls.
 */
#include "audio/Score.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

namespace assetgen::audio {

namespace {

// The tokens are views into text, so the caller's characters must outlive them.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

[[noreturn]] void fail(std::string_view what, std::string_view token) {
    throw std::invalid_argument(std::string(what) + " \"" + std::string(token) + "\"");
}

// Reads "C", "F#", "Bb" at the front of text; returns the pitch class and how many chars it took.
std::pair<int, std::size_t> pitchClass(std::string_view text, std::string_view token) {
    static constexpr std::array<int, 7> natural{9, 11, 0, 2, 4, 5, 7};  // A..G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') fail("no note name in", token);
    int pc = natural[std::size_t(text[0] - 'A')];
    std::size_t used = 1;
    if (text.size() > 1 && text[1] == '#') {
        ++pc;
        ++used;
    } else if (text.size() > 1 && text[1] == 'b') {
        --pc;
        ++used;
    }
    // Adding 12 before the remainder keeps Cb from going negative: -1 becomes 11, and B# wraps
    // from 12 to 0.
    return {(pc + 12) % 12, used};
}

double number(std::string_view text, std::string_view token) {
    if (text.empty()) fail("missing number in", token);
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(std::string(text), &used);
    } catch (const std::exception&) {
        fail("bad number in", token);
    }
    // Trailing characters as in "2x" are refused; writing the test as !(value > 0.0) also catches
    // NaN.
    if (used != text.size() || !(value > 0.0)) fail("bad number in", token);
    return value;
}

}  // namespace

std::vector<ScoreNote> parseNotes(std::string_view text, double unitsPerBar) {
    std::vector<ScoreNote> notes;
    double at = 0.0, barStart = 0.0;
    int bar = 1;
    auto closeBar = [&] {
        // The tolerance absorbs rounding when fractional lengths are added up.
        if (std::fabs(at - barStart - unitsPerBar) > 1e-9)
            throw std::invalid_argument("bar " + std::to_string(bar) + " holds " +
                                        std::to_string(at - barStart) + " units, not " +
                                        std::to_string(unitsPerBar));
        barStart = at;
        ++bar;
    };
    for (std::string_view token : split(text)) {
        if (token == "|") {
            closeBar();
            continue;
        }
        std::size_t slash = token.find('/');
        if (slash == std::string_view::npos) fail("no length in", token);
        std::string_view head = token.substr(0, slash);
        double length = number(token.substr(slash + 1), token);
        if (head == "r") {
        } else if (head == "_") {
            // A tie is accepted only where the last note ends at this moment, so one after a rest
            // fails, while one after "|" works and carries the note over the bar line.
            if (notes.empty() || std::fabs(notes.back().start + notes.back().length - at) > 1e-9)
                fail("nothing to tie in", token);
            notes.back().length += length;
        } else {
            auto [pc, used] = pitchClass(head, token);
            std::string_view octave = head.substr(used);
            if (octave.size() != 1 || octave[0] < '0' || octave[0] > '8') fail("bad octave in", token);
            // Accidentals move the pitch class only: B#4 is C5, Cb5 is B4.
            int midi = 12 * (octave[0] - '0' + 1) + pc;
            // Cb5 first comes out as 12 * 6 + 11 = 83 and drops to 71.
            if (head[0] == 'C' && used == 2 && head[1] == 'b') midi -= 12;
            if (head[0] == 'B' && used == 2 && head[1] == '#') midi += 12;
            notes.push_back({at, length, midi});
        }
        at += length;
    }
    // Checks a last bar that has no closing "|"; after a closing one nothing is left to check.
    if (at > barStart + 1e-9) closeBar();
    return notes;
}

Chord parseChord(std::string_view name) {
    auto [root, used] = pitchClass(name, name);
    std::string_view quality = name.substr(used);
    // Slots 0 to 2 are root, third and fifth, and Song picks tones by these positions; sus4 puts
    // its fourth in the third's slot. Bb7 gives 10, 2, 5, 8.
    Chord chord{root, {}};
    if (quality.empty() || quality == "7")
        chord.tones = {root, (root + 4) % 12, (root + 7) % 12};
    else if (quality == "m" || quality == "m7")
        chord.tones = {root, (root + 3) % 12, (root + 7) % 12};
    else if (quality == "sus4")
        chord.tones = {root, (root + 5) % 12, (root + 7) % 12};
    else
        fail("unknown chord", name);
    if (quality == "7") chord.tones.push_back((root + 10) % 12);
    if (quality == "m7") chord.tones.push_back((root + 10) % 12);
    return chord;
}

std::vector<ChordBar> parseChords(std::string_view text) {
    std::vector<ChordBar> bars;
    for (std::string_view token : split(text)) {
        // Bars are counted by token, so "|" is only decoration here, unlike in parseNotes.
        if (token == "|") continue;
        ChordBar bar;
        std::size_t from = 0;
        while (true) {
            std::size_t dot = token.find('.', from);
            bar.push_back(parseChord(token.substr(from, dot == std::string_view::npos ? dot : dot - from)));
            if (dot == std::string_view::npos) break;
            from = dot + 1;
        }
        bars.push_back(std::move(bar));
    }
    return bars;
}

const Chord& chordAt(const std::vector<ChordBar>& bars, std::size_t bar, double unit, double unitsPerBar) {
    const ChordBar& chords = bars.at(bar);
    // Capping just below 1 keeps a unit at the bar's very end in the last chord. With two chords
    // in a 6-unit bar, unit 3 gives 0.5 * 2 = 1, the second chord.
    auto part = std::size_t(std::clamp(unit / unitsPerBar, 0.0, 0.999999) * double(chords.size()));
    return chords[part];
}

int noteAtOrAbove(int pc, int floor) {
    // Remainders can be negative, hence the + 12: pc 9 with floor 62 gives -53 % 12 = -5, then 7,
    // so 69.
    int n = floor + ((pc - floor) % 12 + 12) % 12;
    return n;
}

int diatonicShift(int midi, int steps, int key) {
    static constexpr std::array<int, 7> major{0, 2, 4, 5, 7, 9, 11};
    int rel = midi - key;
    int octave = int(std::floor(rel / 12.0));
    int within = rel - 12 * octave;
    int degree = 0;
    for (int d = 0; d < 7; ++d)
        if (major[std::size_t(d)] <= within) degree = d;
    int target = degree + steps;
    // Floor rather than integer division makes steps below the tonic borrow an octave. MIDI 62 in
    // key 2, two steps down: target -2, octaves -1, inScale 5, giving 2 + 12 * 4 + 9 = 59.
    int octaves = int(std::floor(target / 7.0));
    int inScale = target - 7 * octaves;
    return key + 12 * (octave + octaves) + major[std::size_t(inScale)];
}

}  // namespace assetgen::audio
