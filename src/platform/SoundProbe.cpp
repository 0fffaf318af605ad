// Lengths of WAV and Ogg Vorbis files from their headers.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "platform/Audio.hpp"
#include "platform/ByteReader.hpp"

namespace plat {

namespace {

[[noreturn]] void fail(const std::string& name, const std::string& fault) {
    throw std::runtime_error(name + ": " + fault);
}

// What the game plays: mono or stereo at a usual rate, at most `maxSoundSeconds` long. Decoders
// and resamplers are not trusted with anything else.
void checkPlayable(const std::string& name, const SoundInfo& info) {
    static constexpr int rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    if (info.channels < 1 || info.channels > 2)
        fail(name, std::to_string(info.channels) + " channels; only mono and stereo sounds are played");
    if (std::find(std::begin(rates), std::end(rates), info.sampleRate) == std::end(rates))
        fail(name, "a sample rate of " + std::to_string(info.sampleRate) +
                       " Hz; only the usual rates from 8000 to 48000 Hz are played");
    // Written as !(duration > 0) so that NaN is refused along with zero and negative lengths.
    if (!(info.duration > 0) || info.duration > maxSoundSeconds)
        fail(name, "a length of " + std::to_string(info.duration) +
                       " s; sounds last more than 0 and at most " + std::to_string(int(maxSoundSeconds)) +
                       " s");
}

// Walks the chunks from byte 12, past the "RIFF" and "WAVE" marks that probeSound() has matched,
// until the first data chunk gives the length. Other chunks are stepped over, and a tail shorter
// than an 8-byte chunk header ends the walk.
SoundInfo probeWav(const std::string& name, const ByteReader& b) {
    std::size_t at = 12;
    bool haveFormat = false;
    SoundInfo info{SoundInfo::Format::Wav, 0, 0, 0};
    std::uint32_t blockAlign = 0;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = b.le32(at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body at or below b.size(), so this subtraction cannot wrap;
        // body + size could where std::size_t has 32 bits.
        if (size > b.size() - body)
            fail(name, "WAV chunk at byte " + std::to_string(at) + " runs past the end");
        if (b.is(at, "fmt ")) {
            if (size < 16) fail(name, "WAV format chunk is too short");
            const std::uint32_t tag = b.le16(body);
            if (tag != 1 && tag != 3 && tag != 0xFFFE) fail(name, "WAV data is neither PCM nor float");
            info.channels = static_cast<int>(b.le16(body + 2));
            info.sampleRate = static_cast<int>(b.le32(body + 4));
            blockAlign = b.le16(body + 12);
            // A rate of 2^31 or more turns negative in the cast and is caught here. Frame size and
            // rate are both divisors in the length below, so neither may be zero.
            if (info.channels == 0 || info.sampleRate <= 0 || blockAlign == 0)
                fail(name, "WAV format chunk has no channels, rate or frame size");
            haveFormat = true;
        } else if (b.is(at, "data")) {
            if (!haveFormat) fail(name, "WAV data comes before its format chunk");
            // Integer division counts whole frames: 176400 bytes in 4-byte frames are 44100
            // frames, or 1 second at 44100 Hz.
            info.duration = static_cast<double>(size / blockAlign) / info.sampleRate;
            checkPlayable(name, info);
            return info;
        }
        // Chunks are padded to an even length, so a body of 5 bytes moves the walk on by 6.
        at = body + size + (size & 1);
    }
    fail(name, haveFormat ? "WAV file has no data chunk" : "WAV file has no format chunk");
}

// Computes the CRC most significant bit first, from 0 and with no final inversion. The table,
// built on the first call, holds the effect of each byte value, so the loop takes one byte per
// step. The caller must make sure that from + length lies inside b.
std::uint32_t oggCrc(const ByteReader& b, std::size_t from, std::size_t length) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // The checksum field itself counts as zero.
        const std::uint8_t byte = i >= 22 && i < 26 ? 0 : b.u8(from + i);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// Walks the pages from byte 0 and requires them to fill the file without gaps. The first page
// gives channels, rate and serial number; the length comes from the last usable position on a page
// of that serial.
SoundInfo probeOgg(const std::string& name, const ByteReader& b) {
    SoundInfo info{SoundInfo::Format::Ogg, 0, 0, 0};
    std::uint32_t serial = 0;
    std::uint64_t granule = 0;
    bool ended = false;
    for (std::size_t at = 0; at < b.size();) {
        const std::string page = "Ogg page at byte " + std::to_string(at);
        if (b.size() - at < 27 || !b.is(at, "OggS")) fail(name, page + " is damaged (no page header)");
        if (b.u8(at + 4) != 0) fail(name, page + " has an unknown version");
        const std::size_t segments = b.u8(at + 26);
        // The size tests go in step with the reads: 27 fixed bytes before the segment count, the
        // table before its sum, then the body. Two segments of 255 and 10 bytes make a page of 27
        // + 2 + 265 = 294 bytes.
        if (b.size() - at < 27 + segments) fail(name, page + " is cut short");
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s) body += b.u8(at + 27 + s);
        const std::size_t length = 27 + segments + body;
        if (b.size() - at < length) fail(name, page + " is cut short");
        if (oggCrc(b, at, length) != b.le32(at + 22)) fail(name, page + " fails its checksum");
        const std::size_t data = at + 27 + segments;
        if (at == 0) {
            // The first packet identifies the codec, its channels and its rate.
            if (body < 30 || b.u8(data) != 1 || !b.is(data + 1, "vorbis"))
                fail(name, "the Ogg stream does not hold Vorbis audio");
            // The identification header: alone on the stream's first page, a known version,
            // block sizes of 2^6 to 2^13 samples, the short one not longer, and its framing bit.
            if (segments != 1 || body != 30 || (b.u8(at + 5) & 0x02) == 0)
                fail(name, "the Vorbis identification header is not alone on the first page");
            info.channels = b.u8(data + 11);
            // Clamped so that a huge rate stays positive as an int and is refused by
            // checkPlayable() instead of wrapping.
            info.sampleRate = static_cast<int>(std::min<std::uint32_t>(b.le32(data + 12), 0x7FFFFFFF));
            if (b.le32(data + 7) != 0 || info.channels == 0 || info.sampleRate <= 0)
                fail(name, "the Vorbis header has no channels or rate");
            // One byte holds both exponents, the short block in its low half: 0xB8 gives 8 and 11,
            // blocks of 256 and 2048 samples.
            const int shortBlock = b.u8(data + 28) & 0x0F, longBlock = b.u8(data + 28) >> 4;
            if (shortBlock < 6 || longBlock > 13 || shortBlock > longBlock || (b.u8(data + 29) & 1) == 0)
                fail(name, "the Vorbis header has invalid block sizes");
            serial = b.le32(at + 14);
        }
        const std::uint64_t position = b.le64(at + 6);
        // Pages of other streams are checksummed but do not affect the length. A position of all
        // ones means that no packet ends on the page, so the earlier one stands. The end flag is
        // overwritten each time, so it must be set on this stream's final page.
        if (b.le32(at + 14) == serial) {
            if (position != ~std::uint64_t(0)) granule = position;
            ended = (b.u8(at + 5) & 0x04) != 0;  // the stream's last page
        }
        at += length;
    }
    if (info.sampleRate == 0) fail(name, "the Ogg file is empty");
    if (!ended) fail(name, "the Ogg stream has no last page (the file is cut short)");
    // The position counts samples per channel: 441000 at 44100 Hz is 10 seconds.
    info.duration = static_cast<double>(granule) / info.sampleRate;
    checkPlayable(name, info);
    return info;
}

}  // namespace

std::uint32_t oggPageCrc(std::span<const std::byte> page) {
    return oggCrc(ByteReader(page), 0, page.size());
}

SoundInfo probeSound(const std::string& name, std::span<const std::byte> bytes) {
    const ByteReader b(bytes);
    if (b.is(0, "RIFF") && b.is(8, "WAVE")) return probeWav(name, b);
    if (b.is(0, "OggS")) return probeOgg(name, b);
    // An MP3 without an ID3 tag starts with eleven set bits: 0xFF, then a byte whose top three
    // bits are set, such as 0xFB.
    if (b.is(0, "ID3") || (b.size() >= 2 && b.u8(0) == 0xFF && (b.u8(1) & 0xE0) == 0xE0))
        fail(name, "MP3 sounds are not read here; use Ogg Vorbis or WAV");
    fail(name, "not a WAV or Ogg Vorbis sound");
}

}  // namespace plat
