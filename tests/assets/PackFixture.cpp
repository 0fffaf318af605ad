/*
 * Loads the built pack into memory with headless backends and measures the pixels of its pictures.
 * The first call of loadedPack decodes the pack and indexes its two sprite-sheet files by symbol
 * name; once that has succeeded, later calls return the same object. A test looks up a symbol with
 * SheetLibrary::find, and opaqueExtent then scans one of its frames through framePixel. A
 * SymbolRef points into the sheets of its library, so it is valid only while that library lives
 * and its sheets stay unchanged.
 */
#include "PackFixture.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/Texture.hpp"
#include "platform/TypedText.hpp"
#include "platform/headless/CpuTexture.hpp"
#include "platform/headless/HeadlessAudio.hpp"
#include "platform/headless/HeadlessRenderer.hpp"

namespace assets_test {

std::filesystem::path packDir() {
    const char* build = std::getenv("GAME_BUILD_DIR");
    return std::filesystem::path(build ? build : ".") / "assets" / "game-assets";
}

// The list lies beside the pack directory, not in it, so a listing of the pack's files does not
// include it.
std::filesystem::path packList() {
    return packDir().parent_path() / "game-assets.list.json";
}

const SymbolRef* SheetLibrary::find(const std::string& name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &it->second;
}

namespace {

SheetLibrary readLibrary(const plat::AssetPack& pack, const std::string& file, const std::string& prefix) {
    SheetLibrary lib;
    const auto doc = plat::typedtext::Document::parse(pack.data(file), file);
    // All sheets are read before the loop stores pointers to their animations; growing the vector
    // afterwards could leave those pointers dangling.
    lib.sheets = SpriteSheetData::readAll(doc.root(), file);
    for (const SpriteSheetData& sheet : lib.sheets)
        for (const AnimationData& a : sheet.animations) {
            // Only the part after the last dot becomes the key: "a.b.Key" is found as "Key", and a
            // name without a dot stays whole. If two names end alike, the later one replaces the
            // earlier.
            const auto dot = a.name.rfind('.');
            const std::string name = dot == std::string::npos ? a.name : a.name.substr(dot + 1);
            lib.byName[name] = {&a, prefix + sheet.textureName};
        }
    return lib;
}

// Members are destroyed in reverse order, so the loaded pack goes before the audio and renderer
// that decoded its contents.
struct Holder {
    plat::headless::HeadlessRenderer renderer;
    plat::headless::HeadlessAudio audio;
    std::unique_ptr<LoadedPack> loaded;
};

}  // namespace

std::uint32_t LoadedPack::framePixel(const SymbolRef& symbol, std::size_t frame, int x, int y) const {
    const SpriteData& f = symbol.data->frames.at(frame);
    const auto& texture = pack.texture(symbol.texture);
    const auto* cpu = dynamic_cast<const plat::headless::CpuTexture*>(texture->resource());
    if (!cpu) throw std::runtime_error("pictures are not CPU textures");
    return cpu->surface().rgbaAt(f.x + x, f.y + y);
}

const LoadedPack& loadedPack() {
    static Holder holder;
    if (!holder.loaded) {
        plat::AssetDecoders decoders = plat::AssetDecoders::of(holder.renderer);
        decoders.sound = [&](const std::string& name, std::span<const std::byte> bytes) {
            return holder.audio.decode(name, bytes);
        };
        auto loaded = std::make_unique<LoadedPack>(
            LoadedPack{plat::AssetPack::load(packDir(), packList(), decoders), {}, {}});
        loaded->main = readLibrary(loaded->pack, "spritesheet.dat", "");
        loaded->blurred =
            readLibrary(loaded->pack, "blurred-background/spritesheet.dat", "blurred-background/");
        // Stored last: if a step above throws, the holder stays empty and the next call starts
        // again.
        holder.loaded = std::move(loaded);
    }
    return *holder.loaded;
}

Extent opaqueExtent(const LoadedPack& pack, const SymbolRef& symbol, std::size_t frame, int threshold) {
    const SpriteData& f = symbol.data->frames.at(frame);
    // The limits start inside out so that the first counted pixel sets all four. If no pixel
    // passes the threshold they keep these values, so test empty before using them.
    Extent e{1e9, 1e9, -1e9, -1e9, true};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const int alpha = static_cast<int>(pack.framePixel(symbol, frame, x, y) & 0xff);
            if (alpha <= threshold) continue;
            // Pixel (x, y) covers [x, x + 1); design units are pixels divided by the storage scale.
            const double px0 = (x + f.anchorX) / symbol.data->scale,
                         py0 = (y + f.anchorY) / symbol.data->scale;
            // The far edge uses x + 1 to include the pixel's full width. A frame 60 pixels wide
            // with anchorX -30 spans -30 to 30 at scale 1, and -15 to 15 at scale 2.
            const double px1 = (x + 1 + f.anchorX) / symbol.data->scale,
                         py1 = (y + 1 + f.anchorY) / symbol.data->scale;
            e.x0 = std::min(e.x0, px0);
            e.y0 = std::min(e.y0, py0);
            e.x1 = std::max(e.x1, px1);
            e.y1 = std::max(e.y1, py1);
            e.empty = false;
        }
    return e;
}

}  // namespace assets_test
