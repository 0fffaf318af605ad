#pragma once
// A compact text notation for tunes and chord charts.
//
// Notes: "D5/2" is D in octave 5 (MIDI 74) lasting 2 units; "F#4/1", "Bb3/3"; "r/2" rests;
// "_/3" ties 3 more units onto the previous note; "|" ends a bar, and every bar must fill
// exactly the bar length. Chords: "D", "Bm", "A7", "Em7", one per bar, or two split by "."
// ("Em.A": first half, second half).
#include <string_view>
#include <vector>

namespace assetgen::audio {

struct ScoreNote {
    double start;   // units from the first bar
    double length;  // units
    int midi;
};

/// Parses a line of notes; throws std::invalid_argument naming the token or the bar at fault.
std::vector<ScoreNote> parseNotes(std::string_view text, double unitsPerBar);

struct Chord {
    int root;                // pitch class, C = 0
    std::vector<int> tones;  // pitch classes from the root up: root, third, fifth[, seventh]
};

/// One bar: its chords, splitting the bar evenly.
using ChordBar = std::vector<Chord>;

Chord parseChord(std::string_view name);
/// Parses bars of chords separated by blanks or "|".
std::vector<ChordBar> parseChords(std::string_view text);

/// The chord sounding at `unit` units into bar `bar`.
const Chord& chordAt(const std::vector<ChordBar>& bars, std::size_t bar, double unit, double unitsPerBar);

/// The lowest MIDI note of pitch class `pc` at or above `floor`.
int noteAtOrAbove(int pc, int floor);

/// MIDI note a diatonic step count away in the major scale of `key` (pitch class); the note
/// itself need not be in the scale (it is moved to the scale note below first).
int diatonicShift(int midi, int steps, int key);

}  // namespace assetgen::audio
