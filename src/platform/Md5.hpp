#pragma once
// MD5 digests, for checking the files of an asset pack against its list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plat {

class Md5 {
public:
    Md5();
    Md5& update(std::span<const std::byte> bytes);
    Md5& update(std::string_view text) { return update(std::as_bytes(std::span(text.data(), text.size()))); }
    /// Ends the digest; the object is then spent.
    std::array<std::uint8_t, 16> digest();
    /// 32 lower-case hexadecimal digits.
    std::string hex();

    static std::string hexOf(std::span<const std::byte> bytes) { return Md5().update(bytes).hex(); }
    static std::string hexOf(std::string_view text) { return Md5().update(text).hex(); }

private:
    void block(const std::uint8_t* p);

    std::array<std::uint32_t, 4> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::uint64_t length_ = 0;  // bytes so far
};

}  // namespace plat
