/*
 * Checks the MD5 digest against known values and checks that feeding data in pieces gives the same
 * result as hashing it at once. The second test relies on the first, as its expected values come
 * from hexOf.
 */
#include "platform/Md5.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Md5, MatchesTheReferenceDigests) {
    struct Case {
        std::string text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plat::Md5::hexOf(c.text), c.hex);
    }
}

TEST(Md5, PiecewiseUpdatesGiveTheSameDigestAcrossBlockAndPaddingEdges) {
    // MD5 works on 64-byte blocks and ends with one marker byte and an 8-byte length. 55 bytes
    // just fit with these into one block and 56 need a second; 119 and 120 are the same edge one
    // block later.
    for (const std::size_t size : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        SCOPED_TRACE(size);
        std::string data;
        // The factor is odd, so the bytes repeat only after 256 and swapped or repeated blocks
        // would change the digest.
        for (std::size_t i = 0; i < size; ++i) data += static_cast<char>((i * 37 + 11) & 0xFF);
        const std::string whole = plat::Md5::hexOf(data);
        for (const std::size_t piece : {1u, 7u, 63u, 64u}) {
            plat::Md5 md5;
            // substr shortens the last piece: 65 bytes in pieces of 64 give 64 and then 1.
            for (std::size_t at = 0; at < data.size(); at += piece)
                md5.update(std::string_view(data).substr(at, piece));
            EXPECT_EQ(md5.hex(), whole) << "pieces of " << piece;
        }
    }
}
