/*
 * Checks the structure of a PNG or JPEG file without decoding its pixels, and throws with the
 * file's name at the first fault. The leading bytes choose the format. The PNG walk goes chunk by
 * chunk to the end chunk and verifies each CRC; the JPEG walk goes segment by segment and stops at
 * the first scan. Both pass the declared width and height through the same size limits. Each walk
 * keeps its offset within the file, which its unsigned subtractions depend on.
 */
#include "platform/PictureCheck.hpp"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/ByteReader.hpp"

namespace plat {

namespace {

[[noreturn]] void fail(const std::string& file, const std::string& fault) {
    throw std::runtime_error(file + ": " + fault);
}

// Runs the reflected CRC-32, one table lookup per byte, over `length` bytes starting at `from`.
// The caller must make sure that this range lies inside the data.
std::uint32_t crc32(const ByteReader& r, std::size_t from, std::size_t length) {
    // The table is built on the first call and shared by later ones; entry i is the remainder of
    // byte i after eight shifts.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) c = table[(c ^ r.u8(from + i)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void checkSize(const std::string& file, std::uint32_t w, std::uint32_t h) {
    // Zero is refused apart from the upper limit, since a file can declare an empty side; a side
    // equal to the limit passes.
    if (w == 0 || h == 0)
        fail(file, "the picture has no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    if (w > std::uint32_t(maxPictureSide) || h > std::uint32_t(maxPictureSide))
        fail(file, "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                       std::to_string(maxPictureSide) + " x " + std::to_string(maxPictureSide));
}

// Tells whether a PNG colour type allows a bit depth. Palette indices (type 3) stop at 8 bits, and
// types with several samples per pixel need at least 8.
bool validPngDepth(std::uint8_t colour, std::uint8_t depth) {
    switch (colour) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

void checkPng(const std::string& file, const ByteReader& r) {
    bool header = false, data = false;
    for (std::size_t at = 8;;) {
        const std::string where = "PNG chunk at byte " + std::to_string(at);
        // A chunk has 12 bytes besides its data: length, type and CRC, 4 each. `at` never exceeds
        // the size, as it starts after the matched signature and moves only past chunks that fit.
        if (r.size() - at < 12) fail(file, where + " is cut short (the file has no end chunk)");
        const std::uint32_t length = r.be32(at);
        std::string type;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = static_cast<char>(r.u8(at + 4 + i));
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) fail(file, where + " has no valid type");
            type += c;
        }
        const std::string chunk = "PNG chunk \"" + type + "\" at byte " + std::to_string(at);
        // The test above makes the subtraction of 12 unable to wrap, and the cap on `length` keeps
        // length + 4 below within 32 bits.
        if (length > 0x7FFFFFFFu || length > r.size() - at - 12)
            fail(file, chunk + " runs past the end of the file");
        // The CRC covers type and data but not the length field. For the first chunk, at byte 8
        // with 13 bytes of data, it is computed over bytes 12 to 28 and stored at byte 29.
        if (crc32(r, at + 4, length + 4) != r.be32(at + 8 + length)) fail(file, chunk + " fails its CRC");
        const std::size_t body = at + 8;
        // The first chunk must be the header, whatever its type claims; width, height, depth and
        // colour type are read from it at offsets 0, 4, 8 and 9.
        if (!header) {
            if (type != "IHDR" || length != 13)
                fail(file, "the PNG file does not begin with its header chunk");
            checkSize(file, r.be32(body), r.be32(body + 4));
            if (!validPngDepth(r.u8(body + 9), r.u8(body + 8)))
                fail(file, "the PNG header has an unknown colour type or bit depth");
            if (r.u8(body + 10) != 0 || r.u8(body + 11) != 0 || r.u8(body + 12) > 1)
                fail(file, "the PNG header has an unknown compression, filter or interlace method");
            header = true;
        } else if (type == "IHDR") {
            fail(file, chunk + " repeats the header");
        } else if (type == "IDAT") {
            // Image data may be split over several chunks, so this only notes that there was one.
            // Types not named here are passed over once their CRC holds.
            data = true;
        } else if (type == "IEND") {
            if (!data) fail(file, "the PNG file has no image data");
            return;  // whatever follows is not read
        }
        // Steps over the data and the CRC: from a header body at byte 16, 16 + 13 + 4 gives 33 for
        // the next chunk.
        at = body + length + 4;
    }
}

// The three markers left out lie within the range but do not start a frame header.
bool isJpegFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

void checkJpeg(const std::string& file, const ByteReader& r) {
    bool frame = false;
    for (std::size_t at = 2;;) {
        const std::string where = "JPEG segment at byte " + std::to_string(at);
        // Two bytes of marker and two of length must be there before either is read.
        if (r.size() - at < 4 || r.u8(at) != 0xFF) fail(file, where + " is damaged or cut short");
        const std::uint8_t marker = r.u8(at + 1);
        if (marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 ||
            marker == 0xFF)
            fail(file, where + " comes before the image's scan");
        const std::uint32_t length = r.be16(at + 2);
        // The length counts its own two bytes but not the marker, so less than 2 is impossible and
        // the segment ends at at + 2 + length.
        if (length < 2 || length > r.size() - at - 2) fail(file, where + " runs past the end of the file");
        if (isJpegFrame(marker)) {
            // Height lies at offset 5 and width at offset 7 from the marker; a length of 8 reaches
            // offset 9, so both lie inside the segment.
            if (length < 8) fail(file, where + ": the frame header is too short");
            checkSize(file, r.be16(at + 7), r.be16(at + 5));
            frame = true;
        } else if (marker == 0xDA) {
            // The walk ends at the scan, so the size must have been checked by then. The
            // compressed data after it is not looked at.
            if (!frame) fail(file, "the JPEG scan comes before its frame header");
            return;
        }
        // A segment at byte 2 with length 16 is followed by one at byte 20.
        at += 2 + length;
    }
}

}  // namespace

std::uint32_t pngCrc(std::span<const std::byte> bytes) {
    return crc32(ByteReader(bytes), 0, bytes.size());
}

void checkPicture(const std::string& file, std::span<const std::byte> bytes) {
    const ByteReader r(bytes);
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool isPng = r.size() >= sizeof png;
    // The loop stops at the first byte that differs, and a file shorter than the signature is not
    // compared.
    for (std::size_t i = 0; isPng && i < sizeof png; ++i) isPng = r.u8(i) == png[i];
    if (isPng) return checkPng(file, r);
    // The third byte already belongs to the first segment's marker, which is why the JPEG walk
    // starts at byte 2.
    if (r.size() >= 3 && r.u8(0) == 0xFF && r.u8(1) == 0xD8 && r.u8(2) == 0xFF) return checkJpeg(file, r);
    fail(file, "neither a PNG nor a JPEG picture");
}

}  // namespace plat
