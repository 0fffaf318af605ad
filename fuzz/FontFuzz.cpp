// Bitmap font descriptors, laid out and drawn with every glyph they define.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Backend.hpp"
#include "platform/Text.hpp"
#include "platform/Texture.hpp"
#include "platform/headless/CpuTexture.hpp"

// Parses the input as a font descriptor, with one shared 64 by 64 page for whatever texture it
// names. A font that parses lays out characters 32 to 126 on two centred lines and is measured. A
// runtime_error counts as a refusal; other exceptions escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto page = std::make_shared<plat::Texture>(std::make_shared<plat::headless::CpuTexture>(64, 64, true), "page");
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto font = plat::BitmapFont::parse("font.fnt", text, [](const std::string&) { return page; });
        std::string all;
        for (std::uint32_t c = 32; c < 127; ++c) all += char(c);
        plat::TextSprite sprite(font, all + "\n" + all, plat::TextAlign::Center);
        (void)sprite.naturalWidth();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
