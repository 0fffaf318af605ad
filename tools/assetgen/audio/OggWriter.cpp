/*
 * Turns a whole buffer of interleaved floats into a complete Ogg Vorbis file in memory. encodeOgg
 * writes the three header packets, then feeds the samples to libvorbis in chunks; after each
 * chunk, drain moves what is ready from analysis blocks to packets to pages, and append copies the
 * pages out. An empty write marks the end, and a last flush empties the stream.
 */
#include "audio/OggWriter.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace assetgen::audio {

namespace {

// Owns the libvorbis and libogg encoder state.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool analysing = false;

    Encoder(int channels, int rate, float quality, int serial) {
        vorbis_info_init(&info);
        // A throw here leaves the object unconstructed, so the destructor will not run and info
        // has to be cleared by hand first.
        if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
            vorbis_info_clear(&info);
            throw std::runtime_error("vorbis encoder refused " + std::to_string(channels) +
                                     " channels at quality " + std::to_string(quality));
        }
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, serial);
        analysing = true;
    }
    ~Encoder() {
        // Teardown runs in reverse of set-up: block was initialised from dsp and dsp from info, so
        // info goes last.
        ogg_stream_clear(&stream);
        if (analysing) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// The page points into memory the stream reuses, so its bytes are copied before the next page is
// asked for.
void append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Hands finished blocks to the stream and collects full pages.
void drain(Encoder& e, std::vector<std::uint8_t>& out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
            ogg_stream_packetin(&e.stream, &packet);
            while (ogg_stream_pageout(&e.stream, &page) != 0) append(out, page);
        }
    }
}

}  // namespace

std::vector<std::uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels, float quality,
                                    int serial, int rate) {
    Encoder e(channels, rate, quality, serial);
    std::vector<std::uint8_t> out;

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &commentHeader);
    ogg_stream_packetin(&e.stream, &codeHeader);
    // Flushing closes the header pages early, because Vorbis in Ogg requires audio data to begin
    // on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) append(out, page);

    const std::size_t frames = interleaved.size() / std::size_t(channels);
    // With this size, 10000 frames go in as 4096, 4096 and 1808.
    constexpr std::size_t chunk = 4096;
    for (std::size_t from = 0; from < frames; from += chunk) {
        std::size_t n = std::min(chunk, frames - from);
        float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] =
                    std::clamp(interleaved[(from + i) * std::size_t(channels) + std::size_t(c)], -1.0f, 1.0f);
        vorbis_analysis_wrote(&e.dsp, int(n));
        drain(e, out);
    }
    // Zero samples signals the end of input, which releases the blocks still held back for
    // overlap.
    vorbis_analysis_wrote(&e.dsp, 0);
    drain(e, out);
    while (ogg_stream_flush(&e.stream, &page) != 0) append(out, page);
    return out;
}

}  // namespace assetgen::audio
