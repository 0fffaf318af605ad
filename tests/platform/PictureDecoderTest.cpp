/*
 * Checks the picture decoder by comparing it with SDL_image, which acts as the reference for size
 * and pixels. Small PNGs are built in memory with libspng's encoder, one for each colour type and
 * depth under test, so those cases need no files on disk. The same encoder supplies the good
 * picture that the refusal cases then cut short or damage. Another test walks the built asset
 * pack, if there is one, and compares its pictures in the same way. Decoding is tried both with
 * pixels kept and as a check only.
 */
#include "platform/picture/PictureDecoder.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/Md5.hpp"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::byte>;

// A file that can't be opened gives an empty result rather than an error, so the failure shows up
// later, in the decoders.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::vector<char> c((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto b = std::as_bytes(std::span(c));
    return {b.begin(), b.end()};
}

// What SDL_image, the decoder used before, makes of the bytes: straight RGBA.
plat::Image sdlImageDecode(const Bytes& bytes) {
    // The last argument, 1, makes SDL_image close the stream itself, even when loading fails.
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!s) throw std::runtime_error(IMG_GetError());
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which is the order
    // the comparison needs.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    plat::Image img{c->w, c->h, std::vector<std::uint8_t>(std::size_t(c->w) * c->h * 4)};
    // Rows are copied one at a time because a surface's pitch may be larger than its width times
    // 4.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&img.rgba[std::size_t(y) * c->w * 4],
                    static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch, std::size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return img;
}

// One PNG variant to build. `what` labels failures, and an `interlace` of 1 asks for Adam7.
struct Encoding {
    const char* what;
    std::uint8_t colorType, bitDepth;
    std::uint8_t interlace = 0;
};

// A 7 x 5 picture of the given PNG colour type and depth, written by libspng's encoder.
Bytes encode(const Encoding& e) {
    const int w = 7, h = 5;
    int channels = 0;
    switch (e.colorType) {
        case SPNG_COLOR_TYPE_GRAYSCALE:
        case SPNG_COLOR_TYPE_INDEXED:
            channels = 1;
            break;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            channels = 2;
            break;
        case SPNG_COLOR_TYPE_TRUECOLOR:
            channels = 3;
            break;
        default:
            channels = 4;
    }
    // PNG samples have at most 16 bits, so a sample at 8 bits or more takes one or two bytes.
    const int sampleBytes = e.bitDepth == 16 ? 2 : 1;
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        if (e.bitDepth < 8) {  // packed: one sample per pixel, high bits first
            std::uint8_t acc = 0;
            int used = 0;
            for (int x = 0; x < w; ++x) {
                // At 2 bits, row 0 holds 0 1 2 3 0 1 2. The first four samples pack into 0x1B and
                // the last three into 0x18, whose two low bits are padding.
                const int v = (x + y * 3) % (1 << e.bitDepth);
                acc = std::uint8_t(acc | (v << (8 - e.bitDepth - used)));
                used += e.bitDepth;
                if (used == 8) raw.push_back(acc), acc = 0, used = 0;
            }
            // PNG rows start on a byte boundary, so a partly filled byte is written out and not
            // shared with the next row.
            if (used) raw.push_back(acc);
            continue;
        }
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // Palette indices stay within 0..3 because only four palette entries are written
                // below.
                const int v =
                    e.colorType == SPNG_COLOR_TYPE_INDEXED ? (x + y) % 4 : (x * 37 + y * 71 + c * 53) % 256;
                raw.push_back(std::uint8_t(v));
                // The product is cut to 8 bits, so the two bytes of a sample mostly differ, and
                // keeping the wrong one would show in the result.
                if (sampleBytes == 2) raw.push_back(std::uint8_t(v * 7));
            }
    }
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    // The two zeros are the compression and filter methods; PNG defines no other value for them.
    spng_ihdr ihdr{w, h, e.bitDepth, e.colorType, 0, 0, e.interlace};
    spng_set_ihdr(ctx, &ihdr);
    if (e.colorType == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte plte{};
        plte.n_entries = 4;
        for (int i = 0; i < 4; ++i)
            plte.entries[i] = {std::uint8_t(i * 60), std::uint8_t(200 - i * 40), 90, 0};
        spng_set_plte(ctx, &plte);
        spng_trns trns{};
        // Four colours but three alphas: PNG treats palette entries without an alpha as opaque, so
        // index 3 tests that rule.
        trns.n_type3_entries = 3;
        trns.type3_alpha[0] = 0, trns.type3_alpha[1] = 128, trns.type3_alpha[2] = 255;
        spng_set_trns(ctx, &trns);
    } else if (e.colorType == SPNG_COLOR_TYPE_TRUECOLOR && e.bitDepth == 8) {
        // The key colour also turns up at (6, 2), since 6 * 37 + 2 * 71 = 364, which is 108 modulo
        // 256, so two pixels match it.
        spng_trns trns{};
        trns.red = 108, trns.green = 161, trns.blue = 214;  // pixel (1, 1) turns transparent
        spng_set_trns(ctx, &trns);
    }
    int rc = spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t len = 0;
    // Taking the buffer hands its ownership to the caller. It therefore outlives the context freed
    // on the next line and has to be released with std::free.
    void* buf = rc == 0 ? spng_get_png_buffer(ctx, &len, &rc) : nullptr;
    spng_ctx_free(ctx);
    if (!buf) throw std::runtime_error(std::string(e.what) + ": " + spng_strerror(rc));
    Bytes out(static_cast<const std::byte*>(buf), static_cast<const std::byte*>(buf) + len);
    std::free(buf);
    return out;
}

// The CRC that PNG uses, worked out bit by bit: it starts from all ones, shifts right and is
// complemented at the end.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xedb88320u : c >> 1;
    }
    return ~c;
}

// Flips one byte deep inside the first IDAT chunk and mends the chunk's CRC, so only the
// compressed rows are wrong.
Bytes damageRows(Bytes png) {
    auto* p = reinterpret_cast<std::uint8_t*>(png.data());
    // Chunks begin after the 8-byte PNG signature.
    std::size_t at = 8;
    // Even an empty chunk takes 12 bytes: length, type and CRC, 4 each. The length itself is
    // big-endian and counts only the data.
    while (at + 12 <= png.size()) {
        const std::uint32_t len = std::uint32_t(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3];
        if (std::memcmp(p + at + 4, "IDAT", 4) == 0) {
            p[at + 8 + len * 2 / 3] ^= 0x5a;
            // The CRC covers the type and the data but not the length field, hence len + 4 bytes
            // starting at the type.
            const std::uint32_t crc = crc32(p + at + 4, len + 4);
            for (int i = 0; i < 4; ++i) p[at + 8 + len + i] = std::uint8_t(crc >> (24 - 8 * i));
            return png;
        }
        at += 12 + len;
    }
    throw std::logic_error("no IDAT");
}

// Falls back to the current directory when GAME_BUILD_DIR isn't set.
fs::path builtPackDir() {
    const char* build = std::getenv("GAME_BUILD_DIR");
    return fs::path(build ? build : ".") / "assets" / "game-assets";
}

}  // namespace

TEST(PictureDecoder, GivesThePixelsSdlImageGaveForEveryKindOfPng) {
    const Encoding encodings[] = {
        {"8-bit RGBA", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8},
        {"8-bit RGB with a transparent colour", SPNG_COLOR_TYPE_TRUECOLOR, 8},
        {"16-bit RGBA", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16},
        {"16-bit RGB", SPNG_COLOR_TYPE_TRUECOLOR, 16},
        {"8-bit grey", SPNG_COLOR_TYPE_GRAYSCALE, 8},
        {"8-bit grey and alpha", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8},
        {"palette with alpha", SPNG_COLOR_TYPE_INDEXED, 8},
        {"2-bit palette", SPNG_COLOR_TYPE_INDEXED, 2},
        {"interlaced RGBA", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, 1},
    };
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(e.what);
        const Bytes png = encode(e);
        const plat::Image want = sdlImageDecode(png);
        const plat::Image got = plat::decodePicture("p", png);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.rgba, want.rgba);
        // With false as the last argument the size is still reported but no pixels are returned.
        const plat::Image checked = plat::decodePicture("p", png, false);
        EXPECT_EQ(checked.width, want.width);
        EXPECT_TRUE(checked.rgba.empty());
    }
}

TEST(PictureDecoder, GivesThePixelsSdlImageGaveForThePacksPictures) {
    const fs::path dir = builtPackDir();
    if (!fs::exists(dir)) GTEST_SKIP() << "no asset pack at " << dir;
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().string());
        const Bytes bytes = readFile(entry.path());
        const plat::Image want = sdlImageDecode(bytes);
        const plat::Image got = plat::decodePicture(entry.path().string(), bytes);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        // Compared inside EXPECT_TRUE so that a mismatch prints a short message and not the
        // contents of two large vectors.
        EXPECT_TRUE(got.rgba == want.rgba) << "the pixels differ";
        ++pictures;
    }
    // Keeps the test from passing on a folder that exists but holds hardly any pictures.
    EXPECT_GE(pictures, 5);
}

TEST(PictureDecoder, RefusesBrokenPicturesNamingThemEvenWhenOnlyChecking) {
    const Bytes png = encode({"RGBA", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8});
    Bytes badCrc = png;
    // The header's data starts at byte 16, after the signature, length and type, so byte 20 is the
    // top byte of the height. The stored CRC no longer matches it.
    badCrc[20] ^= std::byte{1};  // inside the header chunk
    const Bytes text = {std::byte{'h'}, std::byte{'i'}};
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The signature and header chunk end at byte 33, so a cut at 40 stops 7 bytes into the next
    // chunk. Dropping the last 30 bytes removes the 12-byte end chunk and 18 bytes before it.
    const Case cases[] = {
        {"no bytes", {}},
        {"not a picture", text},
        {"cut after the header", Bytes(png.begin(), png.begin() + 40)},
        {"cut in the rows", Bytes(png.begin(), png.end() - 30)},
        {"a damaged chunk checksum", badCrc},
        {"damaged rows with a mended checksum", damageRows(png)},
    };
    for (const Case& c : cases) {
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (keep ? "" : ", checking only"));
            try {
                plat::decodePicture("sheet9", c.bytes, keep);
                ADD_FAILURE() << "decoded";
            } catch (const std::runtime_error& e) {
                // rfind from position 0 tests for a prefix: the message must open with the
                // picture's name. An exception of a type not derived from runtime_error isn't
                // caught here and fails the test.
                EXPECT_EQ(std::string(e.what()).rfind("picture \"sheet9\" ", 0), 0u) << e.what();
            }
        }
    }
}

TEST(PictureDecoder, SourceFromBytesDecodesItsOwnCopyEachTime) {
    Bytes png = encode({"RGBA", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8});
    const plat::PictureSource source = plat::pictureFromBytes("p", png);
    const plat::Image first = source();
    // Assigning the same size overwrites the bytes in place, so a source that only pointed at this
    // vector would now read zeros.
    png.assign(png.size(), std::byte{0});
    EXPECT_EQ(source().rgba, first.rgba);
    EXPECT_EQ(first.width, 7);
}
