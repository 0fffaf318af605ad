// --input scripts.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "InputScript.hpp"

// Hands the raw bytes to the script parser; a runtime_error is an accepted refusal, other
// exceptions escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        parseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), "input.txt");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
