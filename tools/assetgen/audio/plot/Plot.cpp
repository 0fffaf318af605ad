/*
 * Turns a rendered sound into a picture and a line of figures. plotSound stacks the panels in one
 * cairo surface, each starting where the one above ends: header text, waveform, spectrogram and,
 * for a loop, the joint; only then is the PNG written. soundStats draws nothing and returns text.
 * Both split the interleaved samples with channelOf and run the same in-place fft over
 * Hann-windowed frames of fftSize samples. Peaks are taken over both channels of a stereo sound,
 * while the spectrogram, the joint and the octave bands use channel 0 alone. Nothing is kept
 * between calls.
 */
#include "audio/plot/Plot.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen::audio {

namespace {

// Sizes in pixels. A sound of whatever length is fitted to these columns, so the time scale
// differs from plot to plot.
constexpr int width = 1400;
constexpr int header = 34;
constexpr int waveHeight = 200;
constexpr int spectrumHeight = 260;
constexpr int jointHeight = 160;
// Has to stay a power of two for fft. At 44100 Hz a frame lasts about 46 ms and a bin is about
// 21.5 Hz wide.
constexpr int fftSize = 2048;
// Range of the spectrogram's rows. The top must stay below half the sample rate, 22050 Hz, where
// the bins end.
constexpr double lowHz = 40.0, highHz = 20000.0;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Needs channels above 0 and channel below it. The division drops an incomplete last frame, so the
// indexing stays inside samples.
std::vector<float> channelOf(const RenderedSound& s, int channel) {
    std::size_t frames = s.samples.size() / std::size_t(s.channels);
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = s.samples[i * std::size_t(s.channels) + std::size_t(channel)];
    return out;
}

// Forward radix-2 transform in place, without scaling; callers scale the result themselves. The
// size has to be a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order. j counts with its bits mirrored: for n = 8, i = 1, 2,
    // 3 gives j = 4, 2, 6. Testing i < j swaps each pair once; without it a second swap would undo
    // the first.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins pairs of half-length transforms into ones of length len, doubling up to n. w is turned
    // by step instead of calling polar for each k.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2.0 * 3.14159265358979323846 / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Dark blue through red to pale yellow.
std::array<double, 3> heat(double v) {
    static constexpr std::array<std::array<double, 3>, 5> stops{
        {{0.02, 0.02, 0.08}, {0.25, 0.05, 0.45}, {0.75, 0.15, 0.3}, {0.98, 0.55, 0.1}, {1.0, 0.97, 0.7}}};
    v = std::clamp(v, 0.0, 1.0) * (stops.size() - 1);
    // Capped at the last but one stop, so that v = 1 gives i = 3 and f = 1 and does not read past
    // the table. An input of 0.6 becomes 2.4: stop 2, blended 0.4 of the way to stop 3.
    auto i = std::min(std::size_t(v), stops.size() - 2);
    double f = v - double(i);
    return {stops[i][0] + (stops[i + 1][0] - stops[i][0]) * f,
            stops[i][1] + (stops[i + 1][1] - stops[i][1]) * f,
            stops[i][2] + (stops[i + 1][2] - stops[i][2]) * f};
}

// x, y is the left end of the baseline, not a top corner. The source colour is left changed, so
// drawing after a label has to set its own.
void label(cairo_t* cr, double x, double y, const std::string& text, double size = 13.0) {
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

std::string decibels(double gain) {
    char text[32];
    // The floor makes silence read -180.0 instead of minus infinity; a gain of 0.5 reads -6.0.
    std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(std::max(gain, 1e-9)));
    return text;
}

// Draws one vertical bar per column from the lowest to the highest sample in it, so short peaks
// survive the squeeze. The colour is partly transparent, which lets a second channel be drawn over
// the first.
void drawWave(cairo_t* cr, const std::vector<float>& x, double top, double height, double r, double g,
              double b) {
    double mid = top + height / 2.0;
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    // Guide lines at -6 and -1 dBFS on both sides of the middle. With a height of 200, -6 dBFS
    // lies about 50 pixels out.
    for (double level : {-6.0, -1.0}) {
        double a = std::pow(10.0, level / 20.0) * height / 2.0;
        cairo_move_to(cr, 0, mid - a);
        cairo_line_to(cr, width, mid - a);
        cairo_move_to(cr, 0, mid + a);
        cairo_line_to(cr, width, mid + a);
    }
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, r, g, b, 0.8);
    cairo_set_line_width(cr, 1.0);
    for (int col = 0; col < width; ++col) {
        std::size_t from = x.size() * std::size_t(col) / width, to = x.size() * std::size_t(col + 1) / width;
        // With fewer samples than columns the range can be empty, so it is widened to one sample.
        // The bound in the loop below still stops an empty sound from being read.
        to = std::max(to, from + 1);
        float lo = 0.0f, hi = 0.0f;
        for (std::size_t i = from; i < std::min(to, x.size()); ++i) {
            lo = std::min(lo, x[i]);
            hi = std::max(hi, x[i]);
        }
        cairo_move_to(cr, col + 0.5, mid - hi * height / 2.0);
        // The extra half pixel keeps a silent column visible, since a line of no length would
        // leave no mark.
        cairo_line_to(cr, col + 0.5, mid - lo * height / 2.0 + 0.5);
    }
    cairo_stroke(cr);
}

void drawSpectrogram(cairo_t* cr, const std::vector<float>& x, double top) {
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, spectrumHeight),
                  cairo_surface_destroy);
    unsigned char* pixels = cairo_image_surface_get_data(image.get());
    // Rows may be padded, so a pixel's address has to come from the stride and not from width * 4.
    int stride = cairo_image_surface_get_stride(image.get());
    std::vector<std::complex<double>> frame(fftSize);
    std::vector<double> power(fftSize / 2);
    for (int col = 0; col < width; ++col) {
        auto centre = std::ptrdiff_t(x.size() * std::size_t(col) / width);
        for (int i = 0; i < fftSize; ++i) {
            // The frame is centred on the column's sample; places before the start or after the
            // end count as silence.
            std::ptrdiff_t at = centre + i - fftSize / 2;
            double s = at >= 0 && at < std::ptrdiff_t(x.size()) ? x[std::size_t(at)] : 0.0;
            double hann = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * i / (fftSize - 1));
            frame[std::size_t(i)] = s * hann;
        }
        // The power is then scaled so that a full-scale sine on a bin comes out near 0 dB: under
        // the Hann window its magnitude is fftSize / 4, and the factor is 16 / fftSize squared.
        fft(frame);
        for (int k = 0; k < fftSize / 2; ++k)
            power[std::size_t(k)] = std::norm(frame[std::size_t(k)]) * 4.0 / (fftSize * fftSize / 4.0);
        for (int row = 0; row < spectrumHeight; ++row) {
            // Row 0 is highHz and the last row lowHz, with equal steps in pitch, about 29 rows to
            // the octave. Low rows therefore often share a bin.
            double hz =
                lowHz * std::pow(highHz / lowHz, double(spectrumHeight - 1 - row) / (spectrumHeight - 1));
            auto bin = std::min(std::size_t(hz * fftSize / soundSampleRate), power.size() - 1);
            double db = 10.0 * std::log10(power[bin] + 1e-14);
            // Maps -100..0 dB to 0..1, so -40 dB becomes 0.6; heat clamps what lies outside.
            auto c = heat((db + 100.0) / 100.0);
            unsigned char* p = pixels + row * stride + col * 4;
            p[0] = static_cast<unsigned char>(c[2] * 255);
            p[1] = static_cast<unsigned char>(c[1] * 255);
            p[2] = static_cast<unsigned char>(c[0] * 255);
        }
    }
    // The pixels were written behind cairo's back, so it must be told before the image is used as
    // a source.
    cairo_surface_mark_dirty(image.get());
    cairo_set_source_surface(cr, image.get(), 0, top);
    cairo_paint(cr);
    for (double hz : {100.0, 1000.0, 10000.0}) {
        // The inverse of the row formula above, so both must change together. 1000 Hz lands about
        // 125 pixels below top.
        double y = top + (spectrumHeight - 1) * (1.0 - std::log(hz / lowHz) / std::log(highHz / lowHz));
        label(cr, 4, y + 4,
              hz >= 1000.0 ? std::to_string(int(hz / 1000)) + " kHz" : std::to_string(int(hz)) + " Hz", 11);
    }
}

// The last and first 300 samples, end to end, with the joint marked.
void drawJoint(cairo_t* cr, const std::vector<float>& x, double top) {
    // At most half the sound, so that the two ends never overlap. Under two samples leaves view
    // empty, and no curve is drawn.
    const std::size_t side = std::min<std::size_t>(300, x.size() / 2);
    std::vector<float> view(x.end() - std::ptrdiff_t(side), x.end());
    view.insert(view.end(), x.begin(), x.begin() + std::ptrdiff_t(side));
    // Scaling to the view's own peak makes a small step at the joint visible; the floor avoids
    // dividing by zero on silence.
    float peak = 1e-6f;
    for (float s : view) peak = std::max(peak, std::fabs(s));
    double mid = top + jointHeight / 2.0;
    cairo_set_source_rgb(cr, 0.9, 0.4, 0.3);
    cairo_move_to(cr, width / 2.0, top);
    cairo_line_to(cr, width / 2.0, top + jointHeight);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.5, 0.9, 0.6);
    for (std::size_t i = 0; i < view.size(); ++i) {
        // The samples span the full width, which puts the marked middle halfway between the last
        // sample of the end and the first of the start.
        double px = double(i) * width / double(view.size() - 1),
               py = mid - view[i] / peak * jointHeight * 0.45;
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_stroke(cr);
    label(cr, 4, top + 14,
          "joint: last and first " + std::to_string(side) + " samples, scaled to " + decibels(peak));
}

}  // namespace

std::string soundStats(const RenderedSound& sound) {
    std::vector<float> x = channelOf(sound, 0);
    double sum = 0.0;
    float peak = 0.0f;
    for (float s : sound.samples) {
        sum += double(s) * s;
        peak = std::max(peak, std::fabs(s));
    }
    double rms = std::sqrt(sum / double(std::max<std::size_t>(1, sound.samples.size())));
    // Long-term power per octave band, from averaged spectra.
    std::vector<double> power(fftSize / 2, 0.0);
    std::vector<std::complex<double>> frame(fftSize);
    int frames = 0;
    // Frames overlap by half. Only whole ones are used, so up to 1023 samples at the end stay out
    // of the bands.
    for (std::size_t from = 0; from + fftSize <= x.size(); from += fftSize / 2, ++frames) {
        for (int i = 0; i < fftSize; ++i) {
            double hann = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * i / (fftSize - 1));
            frame[std::size_t(i)] = x[from + std::size_t(i)] * hann;
        }
        fft(frame);
        for (std::size_t k = 0; k < power.size(); ++k) power[k] += std::norm(frame[k]);
    }
    std::string out = std::filesystem::path(sound.path).stem().string();
    char text[96];
    std::snprintf(text, sizeof text, ": %.2f s, peak %.1f dB, rms %.1f dB, bands",
                  double(x.size()) / soundSampleRate, 20.0 * std::log10(std::max(peak, 1e-9f)),
                  20.0 * std::log10(std::max(rms, 1e-9)));
    out += text;
    double total = 1e-30;
    for (double p : power) total += p;
    // Centres double from 63 to 16128 Hz, and one band's upper edge is the next one's lower edge,
    // so no bin counts twice. Values are relative to the total: half the power reads -3.
    for (double centre = 63.0; centre < 17000.0; centre *= 2.0) {
        double band = 1e-30;
        for (std::size_t k = 0; k < power.size(); ++k) {
            double hz = double(k) * soundSampleRate / fftSize;
            if (hz >= centre / std::sqrt(2.0) && hz < centre * std::sqrt(2.0)) band += power[k];
        }
        std::snprintf(text, sizeof text, " %.0f", 10.0 * std::log10(band / total));
        out += text;
    }
    return out;
}

void plotSound(const RenderedSound& sound, const std::filesystem::path& png) {
    int height = header + waveHeight + spectrumHeight + (sound.loops ? jointHeight : 0);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    cairo_set_source_rgb(cr.get(), 0.1, 0.1, 0.12);
    cairo_paint(cr.get());

    std::vector<float> left = channelOf(sound, 0);
    float peak = 0.0f;
    for (float s : sound.samples) peak = std::max(peak, std::fabs(s));
    char info[160];
    std::snprintf(info, sizeof info, "   %.3f s, %d ch, peak %s%s", double(left.size()) / soundSampleRate,
                  sound.channels, decibels(peak).c_str(), sound.loops ? ", loops" : "");
    label(cr.get(), 6, 22, std::filesystem::path(sound.path).filename().string() + info, 15);

    drawWave(cr.get(), left, header, waveHeight, 0.4, 0.7, 1.0);
    if (sound.channels == 2) drawWave(cr.get(), channelOf(sound, 1), header, waveHeight, 1.0, 0.6, 0.3);
    drawSpectrogram(cr.get(), left, header + waveHeight);
    if (sound.loops) drawJoint(cr.get(), left, header + waveHeight + spectrumHeight);

    // cairo reports failure through a status, which is turned into an exception here for the
    // caller.
    if (cairo_surface_write_to_png(surface.get(), png.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write plot \"" + png.string() + "\"");
}

}  // namespace assetgen::audio
