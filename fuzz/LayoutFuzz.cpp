// Level layouts (as autoplay --layout reads them): read, written back and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "data/SceneLayout.hpp"

// Checks that writing a layout loses nothing that reading keeps. Input refused with a
// runtime_error ends the run quietly. After that nothing is caught, and the two written texts must
// match exactly, or the process aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SceneLayout layout;
    try {
        layout = readSceneLayout(plat::parseJson(text, "level.json"), "level.json");
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::string written = writeSceneLayouts({layout});
    const auto again = readSceneLayouts(written, "written", "layout");
    if (again.size() != 1 || writeSceneLayouts(again) != written) std::abort();
    return 0;
}
