// The tune notation: pitches, lengths, bar checks and chords.
#include "audio/Score.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace assetgen::audio;

namespace {

TEST(SoundScore, NoteNamesGiveTheirMidiNumbers) {
    struct Case {
        const char* text;
        int midi;
    };
    const Case cases[] = {{"C4/6", 60},  {"A4/6", 69},  {"F#5/6", 78}, {"Bb3/6", 58},
                          {"B#4/6", 72}, {"Cb5/6", 71}, {"E2/6", 40},  {"D6/6", 86}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto notes = parseNotes(c.text, 6);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].midi, c.midi);
    }
}

TEST(SoundScore, RestsAndTiesMoveTimeAlong) {
    auto notes = parseNotes("D5/2 r/1 E5/1.5 F#5/1.5 | _/3 A5/3", 6);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_DOUBLE_EQ(notes[0].start, 0.0);
    EXPECT_DOUBLE_EQ(notes[1].start, 3.0);
    EXPECT_DOUBLE_EQ(notes[2].start, 4.5);
    EXPECT_DOUBLE_EQ(notes[2].length, 4.5);  // tied over the bar line
    EXPECT_DOUBLE_EQ(notes[3].start, 9.0);
    EXPECT_EQ(notes[3].midi, 81);
}

TEST(SoundScore, RejectsBarsThatDoNotAddUpAndMalformedTokens) {
    const char* bad[] = {
        "D5/2 E5/1 | F#5/6",  // first bar short
        "D5/6 | E5/7",        // last bar long
        "D5/5",               // unclosed bar short
        "H4/6",
        "D/6",
        "D5",
        "D5/0",
        "D5/x",
        "D5/-6",
        "D10/6",
        "_/6",
        "D5/3 r/1 _/2",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseNotes(text, 6), std::invalid_argument);
    }
}

TEST(SoundScore, ChordsListTheirTonesFromTheRoot) {
    struct Case {
        const char* name;
        std::vector<int> tones;
    };
    const Case cases[] = {{"D", {2, 6, 9}},       {"Bm", {11, 2, 6}}, {"A7", {9, 1, 4, 7}},
                          {"Em7", {4, 7, 11, 2}}, {"F#", {6, 10, 1}}, {"Gsus4", {7, 0, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseChord(c.name).tones, c.tones);
    }
    EXPECT_THROW(parseChord("Ddim"), std::invalid_argument);
}

TEST(SoundScore, SplitBarsChangeChordHalfway) {
    auto bars = parseChords("D | Em.A  G");
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(chordAt(bars, 1, 0.0, 6).root, 4);
    EXPECT_EQ(chordAt(bars, 1, 2.9, 6).root, 4);
    EXPECT_EQ(chordAt(bars, 1, 3.0, 6).root, 9);
    EXPECT_EQ(chordAt(bars, 1, 5.9, 6).root, 9);
    EXPECT_EQ(chordAt(bars, 2, 5.9, 6).root, 7);
}

TEST(SoundScore, ScaleStepsStayInTheKey) {
    struct Case {
        int midi, steps, expected;
    };
    const int d = 2;
    const Case cases[] = {
        {74, -2, 71},  // D5 -> B4
        {78, -2, 74},  // F#5 -> D5
        {73, -2, 69},  // C#5 -> A4: across the octave boundary of the key
        {76, -2, 73},  // E5 -> C#5
        {69, 1, 71},   // A4 -> B4
        {73, 1, 74},   // C#5 -> D5
        {62, 7, 74},   // an octave
        {72, -2, 67},  // C5 is not in D major: taken as B4, then two steps down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.midi) + " by " + std::to_string(c.steps));
        EXPECT_EQ(diatonicShift(c.midi, c.steps, d), c.expected);
    }
}

}  // namespace
