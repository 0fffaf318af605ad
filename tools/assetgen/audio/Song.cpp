/*
 * Collects notes as events on a grid of units and later renders them into one stereo mix. The
 * arranging methods all go through note, which fixes offset, loudness, pan and seed at once, so
 * the order of calls affects the result. mix only reads the events: it renders each voice on its
 * own thread into a bus, then applies gain and reverb send and adds the room. A piece is therefore
 * arranged completely before mix is called.
 */
#include "audio/Song.hpp"

#include <algorithm>
#include <cmath>
#include <future>
#include <stdexcept>
#include <string>

#include "audio/Instruments.hpp"
#include "audio/Mix.hpp"

namespace assetgen::audio {

namespace {

struct VoiceMix {
    float gain;
    float pan;
    float send;  // share sent to the room
};

// Rows are looked up by the enum value, so they must stay in the order of Voice. note reads the
// pan for each event; mix applies gain and send to a voice's whole bus.
constexpr std::array<VoiceMix, voiceCount> voiceMix{{
    {0.50f, 0.08f, 0.30f},   // Flute
    {0.40f, -0.18f, 0.30f},  // Reed
    {0.26f, -0.30f, 0.38f},  // Harp
    {0.26f, 0.32f, 0.25f},   // Lute
    {0.52f, 0.00f, 0.08f},   // Bass
    {0.12f, 0.00f, 0.55f},   // Pad
    {0.26f, 0.28f, 0.50f},   // Bells
    {0.36f, 0.00f, 0.30f},   // Brass
    {0.40f, -0.10f, 0.12f},  // Drum
    {0.12f, 0.38f, 0.15f},   // Tambourine
    {0.50f, 0.00f, 0.30f},   // Timpani
}};

// The dry level is 0 because mix adds the unreverberated bus itself.
const ReverbSettings room{
    .room = 0.72, .damping = 0.55, .wet = 0.33, .dry = 0.0, .width = 1.0, .predelay = 0.015};

std::size_t index(Voice v) {
    return std::size_t(v);
}

}  // namespace

Song::Song(std::size_t unitSamples, int unitsPerBar, std::uint64_t seed)
    : unitSamples_{unitSamples}, unitsPerBar_{unitsPerBar}, seed_{seed} {}

// Rounds to the nearest sample, which matters only for fractional units: unit 0.5 at 11025 samples
// gives 5513.
std::size_t Song::at(double unit) const {
    return std::size_t(std::llround(unit * double(unitSamples_)));
}

Mono Song::render(const Event& e) {
    double hz = midiToHz(e.midi);
    double v = e.velocity;
    switch (e.voice) {
        case Voice::Flute:
            return flute(hz, e.held, v);
        case Voice::Reed:
            return reed(hz, e.held, v);
        case Voice::Harp:
            // The harp gets a fixed held of 0.0, so the length of a harp note never reaches the
            // sound; the lute passes its own.
            return pluck(hz, v, {.ring = 1.6, .brightness = 0.7, .held = 0.0}, e.seed);
        case Voice::Lute:
            return pluck(hz, v, {.ring = 1.2, .brightness = 0.7, .held = e.held}, e.seed);
        case Voice::Bass:
            return bass(hz, e.held, v);
        case Voice::Pad:
            return pad(hz, e.held, v, e.seed);
        case Voice::Bells:
            return bell(hz, v, 0.7, BellKind::Glockenspiel);
        case Voice::Brass:
            return brass(hz, e.held, v);
        case Voice::Drum:
            return handDrum(hz, v, e.seed);
        case Voice::Tambourine:
            return tambourine(v, e.seed);
        case Voice::Timpani:
            return timpani(hz, v, e.seed);
    }
    return {};
}

void Song::note(Voice voice, double unit, double length, int midi, double velocity) {
    // The number of the note feeds both the loudness jitter and the event's seed, so the same
    // calls give the same sound, and inserting a note changes those after it.
    std::uint64_t n = events_.size() + 1;
    Rng rng(seed_ + n * 7919u);
    double v = std::clamp(velocity * rng.range(0.94, 1.04), 0.0, 1.0);
    float pan = voiceMix[index(voice)].pan;
    // Successive pad notes alternate sides, so the tones of one chord are spread across the stereo
    // field.
    if (voice == Voice::Pad) pan += (n % 2 == 0) ? 0.35f : -0.35f;
    // Plucked notes shift their pan with pitch: MIDI 68 adds 0.125, and from 72 up the shift stays
    // at 0.2.
    if (voice == Voice::Harp || voice == Voice::Lute) pan += float(std::clamp((midi - 62) / 48.0, -0.2, 0.2));
    events_.push_back(
        {voice, at(unit), length * secondsOf(unitSamples_), midi, v, pan, seed_ * 1000003u + n});
}

void Song::melody(Voice voice, int bar, std::string_view text, double velocity, int transpose) {
    double start = double(bar * unitsPerBar_);
    for (const ScoreNote& n : parseNotes(text, unitsPerBar_))
        note(voice, start + n.start, n.length, n.midi + transpose, velocity);
}

void Song::harmony(Voice voice, int bar, std::string_view text, double velocity, int key,
                   const std::vector<ChordBar>& chords) {
    double start = double(bar * unitsPerBar_);
    for (const ScoreNote& n : parseNotes(text, unitsPerBar_)) {
        // Bars are counted from the start of the line, not of the song, so chords needs an entry
        // for each bar in which a note starts; chordAt throws otherwise.
        auto b = std::size_t(n.start / unitsPerBar_);
        const Chord& chord = chordAt(chords, b, n.start - double(b) * unitsPerBar_, unitsPerBar_);
        auto inChord = [&](int midi) {
            return std::find(chord.tones.begin(), chord.tones.end(), midi % 12) != chord.tones.end();
        };
        int third = diatonicShift(n.midi, -2, key), fourth = diatonicShift(n.midi, -3, key);
        // Only the chord at the note's start counts. In D major, D5 (74) has B4 as its third below
        // and A4 as its fourth: over a D chord it takes A4, over G it keeps B4. If neither fits,
        // the third stays.
        int midi = !inChord(third) && inChord(fourth) ? fourth : third;
        note(voice, start + n.start, n.length, midi, velocity);
    }
}

void Song::arpeggio(Voice voice, int bar, const std::vector<ChordBar>& chords, std::string_view pattern,
                    int floor, double velocity) {
    if (pattern.size() != std::size_t(unitsPerBar_))
        throw std::invalid_argument("arpeggio pattern \"" + std::string(pattern) + "\" does not fill a bar");
    for (std::size_t b = 0; b < chords.size(); ++b) {
        for (std::size_t u = 0; u < pattern.size(); ++u) {
            char c = pattern[u];
            if (c == '.') continue;
            if (c < '0' || c > '9')
                throw std::invalid_argument("arpeggio pattern \"" + std::string(pattern) + "\"");
            double barUnit = double(b * std::size_t(unitsPerBar_)) + double(u);
            const Chord& chord = chordAt(chords, b, double(u), unitsPerBar_);
            int pick = c - '0';
            // Caps at three tones, so a seventh is never played. Digit 4 on a D chord with floor
            // 60: base is 62, 4 % 3 picks the third, 66, and 4 / 3 adds an octave, giving 78.
            std::size_t triad = std::min<std::size_t>(3, chord.tones.size());
            int base = noteAtOrAbove(chord.root, floor);
            int midi = noteAtOrAbove(chord.tones[std::size_t(pick) % triad], base) +
                       12 * int(std::size_t(pick) / triad);
            double accent = (u % 3 == 0) ? 1.0 : 0.82;
            note(voice, double(bar * unitsPerBar_) + barUnit, 1.0, midi, velocity * accent);
        }
    }
}

void Song::bassLine(int bar, const std::vector<ChordBar>& chords, std::string_view pattern, double velocity) {
    std::vector<std::pair<std::string, double>> steps;
    double at = 0.0;
    std::string text(pattern);
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        if (end == std::string::npos) end = text.size();
        std::string token = text.substr(from, end - from);
        from = end + 1;
        if (token.empty()) continue;
        std::size_t slash = token.find('/');
        if (slash == std::string::npos) throw std::invalid_argument("bass step \"" + token + "\"");
        double length = std::stod(token.substr(slash + 1));
        steps.emplace_back(token.substr(0, slash), length);
        at += length;
    }
    if (std::fabs(at - unitsPerBar_) > 1e-9) throw std::invalid_argument("bass bar \"" + text + "\"");
    for (std::size_t b = 0; b < chords.size(); ++b) {
        double unit = 0.0;
        for (const auto& [degree, length] : steps) {
            // Looked up per step, so a degree follows a chord change within the bar.
            const Chord& chord = chordAt(chords, b, unit, unitsPerBar_);
            // Roots lie between MIDI 36 and 47. For D the root is 38, "5" is 45, "5-" is 33 and
            // "8" is 50.
            int root = noteAtOrAbove(chord.root, 36);
            int midi = root;
            if (degree == "3")
                midi = noteAtOrAbove(chord.tones[1], root);
            else if (degree == "5")
                midi = noteAtOrAbove(chord.tones[2], root);
            else if (degree == "5-")
                midi = noteAtOrAbove(chord.tones[2], root) - 12;
            else if (degree == "8")
                midi = root + 12;
            else if (degree != "1")
                throw std::invalid_argument("bass degree \"" + degree + "\"");
            // Held for 92% of the step to leave a small gap before the next; steps after the first
            // of a bar are softer.
            note(Voice::Bass, double((bar + int(b)) * unitsPerBar_) + unit, length * 0.92, midi,
                 velocity * (unit == 0.0 ? 1.0 : 0.85));
            unit += length;
        }
    }
}

void Song::padChords(int bar, const std::vector<ChordBar>& chords, int floor, double velocity) {
    for (std::size_t b = 0; b < chords.size(); ++b) {
        double part = double(unitsPerBar_) / double(chords[b].size());
        for (std::size_t c = 0; c < chords[b].size(); ++c) {
            double unit = double((bar + int(b)) * unitsPerBar_) + part * double(c);
            // Each tone takes its lowest place from floor up regardless of the root, so the chord
            // stays within one octave and may be inverted: D with floor 57 gives 62, 66 and 57.
            for (int pc : chords[b][c].tones)
                note(Voice::Pad, unit, part, noteAtOrAbove(pc, floor), velocity);
        }
    }
}

void Song::drums(int bar, int bars, std::string_view pattern, double velocity, int kettleMidi) {
    for (int b = 0; b < bars; ++b) {
        for (std::size_t u = 0; u < pattern.size(); ++u) {
            // The pattern is stretched over the bar, whatever its length: 12 characters in a
            // 6-unit bar fall half a unit apart.
            double unit =
                double((bar + b) * unitsPerBar_) + double(u) * unitsPerBar_ / double(pattern.size());
            switch (pattern[u]) {
                case 'D':
                    note(Voice::Drum, unit, 1, 43, velocity);
                    break;
                case 'd':
                    note(Voice::Drum, unit, 1, 43, velocity * 0.6);
                    break;
                case 'h':
                    note(Voice::Drum, unit, 1, 55, velocity * 0.45);
                    break;
                case 'T':
                    note(Voice::Tambourine, unit, 1, 0, velocity);
                    break;
                case 't':
                    note(Voice::Tambourine, unit, 1, 0, velocity * 0.55);
                    break;
                case 'K':
                    note(Voice::Timpani, unit, 1, kettleMidi, velocity);
                    break;
                case '.':
                    break;
                default:
                    throw std::invalid_argument("drum pattern \"" + std::string(pattern) + "\"");
            }
        }
    }
}

Stereo Song::mix(int loopBars) const {
    std::vector<std::future<Stereo>> voices;
    for (std::size_t v = 0; v < voiceCount; ++v) {
        // Each task only reads events_ and fills its own bus, so no lock is needed; note must not
        // run meanwhile.
        voices.push_back(std::async(std::launch::async, [this, v] {
            Stereo bus;
            for (const Event& e : events_)
                if (index(e.voice) == v) mixInto(bus, render(e), e.offset, 1.0f, e.pan);
            return bus;
        }));
    }
    Stereo dry, send;
    // Results are added in voice order, not in order of completion, so float rounding comes out
    // the same each time.
    for (std::size_t v = 0; v < voiceCount; ++v) {
        Stereo bus = voices[v].get();
        mixInto(dry, bus, 0, voiceMix[v].gain);
        mixInto(send, bus, 0, voiceMix[v].gain * voiceMix[v].send);
    }
    if (loopBars > 0) {
        std::size_t period = barSamples() * std::size_t(loopBars);
        // Folding comes before the reverb, so notes ringing past the end also feed the room at the
        // start of the loop.
        foldLoop(dry, period);
        foldLoop(send, period);
        processLoop(send, [](Stereo& s) { reverb(s, room); });
    } else {
        ReverbSettings withTail = room;
        withTail.tail = 2.5;
        reverb(send, withTail);
        // Both buses take the longer length, so the reverb's tail is kept in the sum.
        dry.resize(std::max(dry.size(), send.size()));
        send.resize(dry.size());
    }
    mixInto(dry, send, 0);
    return dry;
}

}  // namespace assetgen::audio
