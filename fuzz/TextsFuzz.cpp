// texts.json: the JSON reader and the tutorial entries the HUD reads from it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/Formats.hpp"

// Only std::runtime_error counts as a normal refusal of bad input; an exception of another type
// leaves the function and stops the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const plat::Json texts = plat::parseJson(text, "texts.json");
        const plat::Json& tutorial = plat::jsonMember(texts, "tutorial", "texts.json");
        if (tutorial.is_object()) {
            for (const auto& [key, entry] : tutorial.items()) {
                // Other kinds of entry are skipped, since the member lookups below need an object.
                if (!entry.is_object()) continue;
                for (const char* member : {"text", "posX", "posY", "scale", "align"})
                    if (entry.contains(member)) (void)entry[member].dump();
            }
        }
        (void)texts.dump();
    } catch (const std::runtime_error&) {
    }
    // Refused and accepted input both return 0, so libFuzzer may keep either in its corpus.
    return 0;
}
