// Sprite-sheet files: the typed text reader and the sheet records read from its tree.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/TypedText.hpp"
#include "rendering/SpriteSheetData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto doc = plat::typedtext::Document::parse(text, "spritesheet.dat");
        plat::typedtext::Writer().value(doc.root()).str();
        SpriteSheetData::readAll(doc.root(), "spritesheet.dat");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
