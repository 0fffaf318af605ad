#pragma once
// Unsigned numbers at byte offsets of a file's bytes, big- or little-endian, for the checks that
// read a file's own structure. The caller keeps the offsets within size().

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace plat {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> b) : b_(b) {}
    std::size_t size() const { return b_.size(); }
    std::uint8_t u8(std::size_t at) const { return static_cast<std::uint8_t>(b_[at]); }
    std::uint32_t be16(std::size_t at) const { return std::uint32_t(u8(at)) << 8 | u8(at + 1); }
    std::uint32_t be32(std::size_t at) const { return be16(at) << 16 | be16(at + 2); }
    std::uint32_t le16(std::size_t at) const { return u8(at) | std::uint32_t(u8(at + 1)) << 8; }
    std::uint32_t le32(std::size_t at) const { return le16(at) | le16(at + 2) << 16; }
    std::uint64_t le64(std::size_t at) const { return le32(at) | std::uint64_t(le32(at + 4)) << 32; }
    /// Whether the bytes at `at` spell `tag` (false where the file ends first).
    bool is(std::size_t at, std::string_view tag) const {
        if (at + tag.size() > b_.size()) return false;
        for (std::size_t i = 0; i < tag.size(); ++i)
            if (u8(at + i) != static_cast<std::uint8_t>(tag[i])) return false;
        return true;
    }

private:
    std::span<const std::byte> b_;
};

}  // namespace plat
