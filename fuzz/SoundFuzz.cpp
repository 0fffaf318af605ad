// The header checks a sound passes before any decoder sees it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "platform/Audio.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        plat::probeSound("sound", std::as_bytes(std::span(data, size)));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
