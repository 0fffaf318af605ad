/*
 * Checks that checkPicture accepts sound PNG and JPEG data and names the fault in damaged data.
 * The helpers build pictures in memory: the PNG comes from the real writer and gets one extra
 * chunk at a fixed place, while the JPEG is put together segment by segment. A damage case changes
 * a few bytes at known offsets and recomputes the CRC where the fault lies elsewhere, since
 * otherwise the CRC error could hide the one under test.
 */
#include "platform/PictureCheck.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/HeadlessRenderer.hpp"

namespace {

using Bytes = std::vector<std::byte>;

Bytes bytesOf(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(std::byte(v));
    return out;
}

// A real PNG of w x h pixels, as the picture tools write it.
Bytes realPng(int w, int h) {
    // The process id keeps test processes that run side by side from writing the same file.
    const auto file =
        std::filesystem::path(::testing::TempDir()) / ("check-" + std::to_string(::getpid()) + ".png");
    plat::headless::writePng(file.string(), {w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 200)});
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    Bytes out;
    for (char c : text) out.push_back(std::byte(c));
    return out;
}

void putBe32(Bytes& b, std::size_t at, std::uint32_t v) {
    // Highest byte first, as PNG stores its numbers: 8193 is 0x2001 and becomes 00 00 20 01.
    for (int i = 0; i < 4; ++i) b[at + i] = std::byte(v >> (24 - 8 * i));
}

// Recomputes the CRC of the chunk at `at`, as a tool that rewrites a file would.
void fixCrc(Bytes& b, std::size_t at) {
    // A chunk is a 4-byte length, a 4-byte type, the data and a CRC over type and data. For the
    // header at byte 8 the length is 13, so the CRC covers bytes 12 to 28 and is stored at 29. The
    // length must be right before this is called, as it decides where the CRC goes.
    const std::uint32_t length = std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
                                 std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
    putBe32(b, at + 8 + length, plat::pngCrc(std::span(b).subspan(at + 4, length + 4)));
}

// A background-colour chunk right after the header, where picture tools put it.
Bytes withBackgroundChunk(Bytes png) {
    // Length 6, the type, three 16-bit colour values, and four zero bytes that the next line
    // overwrites with the CRC of the 10 bytes from the type on.
    Bytes chunk = bytesOf({0, 0, 0, 6, 'b', 'K', 'G', 'D', 0, 1, 0, 2, 0, 3, 0, 0, 0, 0});
    putBe32(chunk, 14, plat::pngCrc(std::span(chunk).subspan(4, 10)));
    // 33 is the 8-byte signature plus the 25 bytes of the header chunk.
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

// Returns the message of the refusal, or an empty string if the picture passed. Other exception
// types are not caught and fail the test.
std::string faultOf(const Bytes& bytes) {
    try {
        plat::checkPicture("pic.png", bytes);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

// A JPEG's segments up to its scan, with a frame header of w x h.
Bytes jpeg(int w, int h, int appLength = 16) {
    // The segment length counts its own two bytes, so the default 16 is followed by 14 bytes. A
    // larger appLength only changes the claim, not the data, which makes the segment run past the
    // end.
    Bytes b = bytesOf({0xFF, 0xD8, 0xFF, 0xE0, appLength >> 8, appLength & 0xFF});
    b.resize(b.size() + 14);
    // The height comes before the width in a JPEG frame header, the reverse of PNG.
    const Bytes frame = bytesOf({0xFF, 0xC0, 0, 11, 8, h >> 8, h & 0xFF, w >> 8, w & 0xFF, 1, 1, 0x11, 0});
    b.insert(b.end(), frame.begin(), frame.end());
    const Bytes scan = bytesOf({0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0x12, 0x34, 0xFF, 0xD9});
    b.insert(b.end(), scan.begin(), scan.end());
    return b;
}

}  // namespace

TEST(PictureCheck, WellFormedPicturesPass) {
    EXPECT_EQ(faultOf(realPng(3, 2)), "");
    EXPECT_EQ(faultOf(withBackgroundChunk(realPng(3, 2))), "");
    EXPECT_EQ(faultOf(jpeg(640, 480)), "");
}

TEST(PictureCheck, DamagedPicturesAreRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string fault;
    };
    // Offsets used below: the header's type is at 12, its width at 16, its height at 20 and its
    // bit depth at 24. The extra chunk starts at 33, with its type at 37 and its data at 41. Byte
    // 0x22 is 34, the second byte of that chunk's length, so the length jumps from 6 to 0x7b0006.
    const Case cases[] = {
        // The chunk length that once made the decoder loop for ever: byte 0x22, 0x00 -> 0x7b.
        {"chunk length past the end", [](Bytes& b) { b[0x22] = std::byte(0x7b); },
         "PNG chunk \"bKGD\" at byte 33 runs past the end of the file"},
        {"changed byte", [](Bytes& b) { b[42] ^= std::byte(1); },
         "PNG chunk \"bKGD\" at byte 33 fails its CRC"},
        {"cut short", [](Bytes& b) { b.resize(b.size() - 6); }, "is cut short (the file has no end chunk)"},
        {"too wide",
         [](Bytes& b) {
             putBe32(b, 16, 8193);
             fixCrc(b, 8);
         },
         "the picture is 8193 x 2 pixels, more than 8192 x 8192"},
        {"no pixels",
         [](Bytes& b) {
             putBe32(b, 20, 0);
             fixCrc(b, 8);
         },
         "the picture has no pixels (3 x 0)"},
        {"bad bit depth",
         [](Bytes& b) {
             b[24] = std::byte(3);
             fixCrc(b, 8);
         },
         "unknown colour type or bit depth"},
        {"no header first",
         [](Bytes& b) {
             b[12] = std::byte('J');
             fixCrc(b, 8);
         },
         "the PNG file does not begin with its header chunk"},
        {"chunk type not letters", [](Bytes& b) { b[33 + 5] = std::byte(0); }, "has no valid type"},
        {"not a picture", [](Bytes& b) { b.assign(40, std::byte('x')); }, "neither a PNG nor a JPEG picture"},
        {"empty", [](Bytes& b) { b.clear(); }, "neither a PNG nor a JPEG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The extra chunk is present in every case, because several damages address bytes inside
        // it.
        Bytes b = withBackgroundChunk(realPng(3, 2));
        c.damage(b);
        const std::string fault = faultOf(b);
        EXPECT_EQ(fault.rfind("pic.png: ", 0), 0u) << fault;
        // Searched anywhere after the file name, so a case may give just the telling part of the
        // message.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
    EXPECT_NE(faultOf(jpeg(9000, 10)).find("9000 x 10 pixels, more than"), std::string::npos);
    EXPECT_NE(faultOf(jpeg(10, 10, 60000)).find("runs past the end"), std::string::npos);
    Bytes noFrame = jpeg(10, 10);
    // Byte 21 follows 2 bytes of start marker, the 18-byte first segment and the 0xFF of the next
    // marker. The length stays valid, so the check can step over the segment and meet the scan.
    noFrame[21] = std::byte(0xE1);  // the frame header becomes an application segment
    EXPECT_NE(faultOf(noFrame).find("scan comes before its frame header"), std::string::npos);
}
