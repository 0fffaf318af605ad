// The two music pieces: a short fanfare-led opening and the long main loop, both in D major,
// 6/8 at 72 dotted crotchets a minute (a unit is a quaver, 12250 samples).
#include "audio/Music.hpp"

#include "audio/Mix.hpp"
#include "audio/Song.hpp"

namespace assetgen::audio {

namespace {

constexpr std::size_t quaver = 12250;
constexpr int barUnits = 6;
constexpr int keyOfD = 2;

// A little less boom, a little more air.
void master(Stereo& out) {
    for (Mono* channel : {&out.left, &out.right}) {
        Biquad low, presence, air;
        low.peak(70.0, 0.8, -2.5);
        presence.peak(3500.0, 0.6, 4.0);
        air.peak(8000.0, 0.7, 3.0);
        for (float& s : *channel) s = air.process(presence.process(low.process(s)));
    }
}

}  // namespace

Stereo openingMusic() {
    Song song(quaver, barUnits, 11);

    // A rising harp sweep over a swelling chord, then the horn call.
    song.padChords(0, parseChords("D D"), 57, 0.6);
    song.note(Voice::Bass, 0, 12, 38, 0.7);
    song.melody(Voice::Harp, 0,
                "D4/0.75 E4/0.75 F#4/0.75 G4/0.75 A4/0.75 B4/0.75 C#5/0.75 D5/0.75 | "
                "E5/0.75 F#5/0.75 G5/0.75 A5/0.75 B5/0.75 C#6/0.75 D6/1.5",
                0.8);
    song.drums(1, 1, "....dd", 0.5);

    const char* call = "A4/1 A4/1 A4/1 D5/3 | F#5/2 E5/1 D5/2 F#5/1 | G5/2 A5/1 B5/3 | A5/6";
    auto callChords = parseChords("D D G A");
    song.melody(Voice::Brass, 2, call, 0.8);
    song.harmony(Voice::Brass, 2, call, 0.55, keyOfD, callChords);
    song.bassLine(2, callChords, "1/3 5/3", 0.8);
    song.padChords(2, callChords, 57, 0.5);
    song.drums(2, 3, "K..d..", 0.8);
    song.drums(5, 1, "K..K.d", 0.8, 45);

    // The tune's first phrase, quietly, on the flute.
    auto themeChords = parseChords("D G D A");
    song.melody(Voice::Flute, 6,
                "D5/2 E5/1 F#5/2 A5/1 | B5/3 A5/2 G5/1 | F#5/2 E5/1 D5/2 F#5/1 | E5/3 C#5/2 A4/1", 0.7);
    song.arpeggio(Voice::Harp, 6, themeChords, "012321", 50, 0.5);
    song.bassLine(6, themeChords, "1/3 5/3", 0.7);
    song.padChords(6, themeChords, 57, 0.35);
    song.drums(6, 4, "D..d..", 0.45);
    song.drums(6, 4, "..t..t", 0.4);

    // Cadence, and the last chord held longer than a bar.
    auto cadence = parseChords("G.A7");
    song.melody(Voice::Brass, 10, "D5/3 C#5/3", 0.75);
    song.melody(Voice::Flute, 10, "D6/3 C#6/3", 0.6);
    song.harmony(Voice::Brass, 10, "D5/3 C#5/3", 0.5, keyOfD, cadence);
    song.bassLine(10, cadence, "1/3 5/3", 0.8);
    song.padChords(10, cadence, 57, 0.5);
    song.drums(10, 1, "K..K..", 0.8, 45);
    const double last = 11 * barUnits, hold = 12;
    for (int midi : {74, 69, 66}) song.note(Voice::Brass, last, hold, midi, midi == 74 ? 0.75 : 0.5);
    for (int midi : {57, 62, 66, 69}) song.note(Voice::Pad, last, hold, midi, 0.5);
    song.note(Voice::Flute, last, hold, 86, 0.6);
    song.note(Voice::Bass, last, hold, 38, 0.8);
    song.drums(11, 1, "K.....", 0.9);
    song.melody(Voice::Bells, 11, "D6/1 F#6/1 A6/1 D7/3", 0.5);
    song.melody(Voice::Harp, 11, "D4/0.5 F#4/0.5 A4/0.5 D5/0.5 F#5/0.5 A5/3.5", 0.6);

    Stereo out = song.mix(0);
    // The last chord dies away under a long fade rather than stopping.
    out.resize(song.barSamples() * 11 + samplesOf(4.4));
    master(out);
    fadeOut(out, 3.4);
    return out;
}

Stereo mainLoopMusic() {
    Song song(quaver, barUnits, 23);

    // A: the tune (bars 1-8).
    auto a = parseChords("D G D A D G A D");
    song.melody(Voice::Flute, 0,
                "D5/2 E5/1 F#5/2 A5/1 | B5/3 A5/2 G5/1 | F#5/2 E5/1 D5/2 F#5/1 | E5/3 C#5/2 A4/1 | "
                "D5/2 E5/1 F#5/2 A5/1 | B5/2 D6/1 B5/2 G5/1 | A5/2 G5/1 F#5/2 E5/1 | D5/6",
                0.75);
    song.arpeggio(Voice::Harp, 0, a, "012321", 50, 0.5);
    song.bassLine(0, a, "1/3 5/3", 0.75);
    song.padChords(0, a, 57, 0.3);
    song.drums(0, 8, "D..d..", 0.45);

    // A': the tune again with a new ending and bells above (bars 9-16).
    auto a2 = parseChords("D G D Bm G D A7 D");
    song.melody(Voice::Flute, 8,
                "D5/2 E5/1 F#5/2 A5/1 | B5/3 A5/2 G5/1 | F#5/2 A5/1 D6/2 A5/1 | B5/3 F#5/3 | "
                "G5/2 A5/1 B5/2 G5/1 | F#5/2 G5/1 A5/2 F#5/1 | E5/2 F#5/1 G5/2 C#5/1 | D5/6",
                0.75);
    song.melody(Voice::Bells, 8,
                "r/3 A6/3 | r/3 B6/3 | r/3 A6/3 | r/3 F#6/3 | r/3 D6/3 | r/3 F#6/3 | r/3 E6/3 | r/3 D6/3",
                0.45);
    song.arpeggio(Voice::Harp, 8, a2, "012343", 50, 0.5);
    song.bassLine(8, a2, "1/2 1/1 5/2 3/1", 0.75);
    song.padChords(8, a2, 57, 0.3);
    song.drums(8, 8, "D..d..", 0.45);
    song.drums(8, 8, "..t..t", 0.45);

    // B: the reed in B minor, warmer and lower (bars 17-24).
    auto b = parseChords("Bm G D A Bm G Em D7");
    song.melody(Voice::Reed, 16,
                "B4/2 C#5/1 D5/2 B4/1 | G4/2 A4/1 B4/3 | A4/2 B4/1 A4/2 F#4/1 | E4/2 F#4/1 A4/3 | "
                "B4/2 C#5/1 D5/2 F#5/1 | G5/3 F#5/2 E5/1 | E5/2 D5/1 B4/2 G4/1 | F#4/2 A4/1 C5/3",
                0.7);
    song.melody(Voice::Flute, 16, "r/6 | r/6 | r/6 | r/3 C#6/3 | r/6 | r/6 | r/3 G5/3 | A5/6", 0.35);
    song.arpeggio(Voice::Harp, 16, b, "021312", 47, 0.42);
    song.bassLine(16, b, "1/3 5-/3", 0.7);
    song.padChords(16, b, 57, 0.45);
    song.drums(16, 8, "D.....", 0.4);
    song.drums(16, 8, "...h..", 0.5);

    // C: bells in G major over a lute, no drum (bars 25-32).
    auto c = parseChords("G C G D Em C A A7");
    song.melody(Voice::Bells, 24,
                "D6/2 B5/1 G5/3 | E6/2 C6/1 G5/3 | D6/2 B5/1 D6/2 G6/1 | F#6/2 E6/1 D6/3 | "
                "E6/2 B5/1 G5/3 | G5/2 C6/1 E6/3 | C#6/2 B5/1 A5/2 E5/1 | r/6",
                0.6);
    song.melody(Voice::Flute, 24, "B4/6 | C5/6 | B4/6 | A4/6 | B4/6 | C5/6 | r/6 | G5/2 F#5/1 E5/2 C#5/1",
                0.4);
    song.arpeggio(Voice::Lute, 24, c, "012121", 55, 0.5);
    song.bassLine(24, c, "1/3 8/3", 0.6);
    song.padChords(24, c, 57, 0.3);
    song.drums(24, 8, "t..t.t", 0.35);

    // A'': the tune in full, flute and reed in thirds (bars 33-40).
    const char* full =
        "D5/2 E5/1 F#5/1 G5/1 A5/1 | B5/3 A5/2 G5/1 | F#5/2 E5/1 D5/2 F#5/1 | E5/3 C#5/2 A4/1 | "
        "D5/2 E5/1 F#5/2 A5/1 | B5/2 D6/1 B5/2 G5/1 | A5/2 G5/1 F#5/2 E5/1 | D5/6";
    song.melody(Voice::Flute, 32, full, 0.78);
    song.harmony(Voice::Reed, 32, full, 0.5, keyOfD, a);
    song.arpeggio(Voice::Harp, 32, a, "012343", 50, 0.5);
    song.arpeggio(Voice::Lute, 32, a, "0..1..", 55, 0.4);
    song.bassLine(32, a, "1/2 5/1 8/2 5/1", 0.75);
    song.padChords(32, a, 57, 0.35);
    song.drums(32, 8, "D.hd.h", 0.5);
    song.drums(32, 8, "t.tT.t", 0.45);

    // Coda: long notes settling, then the turn back to the top (bars 41-48).
    auto coda = parseChords("G D Em A G D Em A7");
    song.melody(Voice::Flute, 40,
                "B5/3 A5/2 G5/1 | A5/3 F#5/3 | G5/2 F#5/1 E5/2 G5/1 | A5/3 E5/3 | "
                "B4/2 D5/1 G5/3 | F#5/2 E5/1 D5/2 A4/1 | B4/2 C#5/1 D5/2 E5/1 | E5/3 C#5/2 A4/1",
                0.68);
    song.melody(Voice::Bells, 40, "r/6 | r/3 F#6/3 | r/6 | r/3 E6/3 | r/6 | r/3 F#6/3 | r/6 | r/3 C#6/3",
                0.4);
    song.arpeggio(Voice::Harp, 40, coda, "0123..", 50, 0.45);
    song.bassLine(40, coda, "1/6", 0.7);
    song.padChords(40, coda, 57, 0.45);
    song.drums(40, 7, "D.....", 0.4);
    song.drums(47, 1, "D..ddd", 0.45);

    Stereo out = song.mix(48);
    processLoop(out, master);
    return out;
}

}  // namespace assetgen::audio
