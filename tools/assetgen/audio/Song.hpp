#pragma once
// Arranger: places notes of a few voices on a grid of units (a bar holds `unitsPerBar` units)
// and mixes them with panning and a shared room.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/Dsp.hpp"
#include "audio/Score.hpp"

namespace assetgen::audio {

enum class Voice { Flute, Reed, Harp, Lute, Bass, Pad, Bells, Brass, Drum, Tambourine, Timpani };
constexpr std::size_t voiceCount = 11;

class Song {
public:
    /// `unitSamples` is the length of one unit; a whole number of samples keeps every note on
    /// the sample grid, so a loop of whole bars has an exact length.
    Song(std::size_t unitSamples, int unitsPerBar, std::uint64_t seed);

    /// One note; `unit` counts from the song's first bar; `length` is how long it is held.
    void note(Voice voice, double unit, double length, int midi, double velocity);

    /// The notes of `text` (see Score.hpp) from bar `bar` on, moved by `transpose` semitones.
    void melody(Voice voice, int bar, std::string_view text, double velocity, int transpose = 0);
    /// A second voice a third below the line in the major key `key`; where that third is not in
    /// the chord of the moment but the fourth below is, it takes the fourth, so held notes agree
    /// with the harmony.
    void harmony(Voice voice, int bar, std::string_view text, double velocity, int key,
                 const std::vector<ChordBar>& chords);

    /// Broken chords. `pattern` has one character per unit: a digit picks a chord tone counted
    /// upwards from the lowest one at or above `floor` (0 root, 1 third, 2 fifth, 3 octave ...),
    /// "." is silence. The pattern repeats every bar.
    void arpeggio(Voice voice, int bar, const std::vector<ChordBar>& chords, std::string_view pattern,
                  int floor, double velocity);
    /// Bass: tokens "degree/length" with degree 1 (root), 3, 5, 8 (octave) or 5- (fifth below).
    void bassLine(int bar, const std::vector<ChordBar>& chords, std::string_view pattern, double velocity);
    /// Held chords in close position from `floor` up, one per chord of each bar.
    void padChords(int bar, const std::vector<ChordBar>& chords, int floor, double velocity);
    /// Percussion, one character per unit, the pattern repeated over `bars` bars:
    /// "D" low drum, "d" soft low drum, "h" high tap, "T"/"t" tambourine loud/soft, "K" kettle drum.
    void drums(int bar, int bars, std::string_view pattern, double velocity, int kettleMidi = 38);

    /// Renders every note (the voices side by side) and mixes them. A loop of `loopBars` bars folds every
    /// tail onto its start and runs the room round the joint; 0 renders a piece with its tail and fades.
    Stereo mix(int loopBars) const;

    std::size_t barSamples() const { return unitSamples_ * std::size_t(unitsPerBar_); }
    int unitsPerBar() const { return unitsPerBar_; }

private:
    // A note waiting to be rendered; it carries everything its sound depends on.
    struct Event {
        Voice voice;
        std::size_t offset;  // samples from the start
        double held;         // seconds
        int midi;
        double velocity;
        float pan;
        std::uint64_t seed;
    };
    static Mono render(const Event& e);
    std::size_t at(double unit) const;

    std::size_t unitSamples_;
    int unitsPerBar_;
    std::uint64_t seed_;
    std::vector<Event> events_;
};

}  // namespace assetgen::audio
