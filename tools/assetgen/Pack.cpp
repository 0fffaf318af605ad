/*
 * Draws the asset pack in memory and writes it out as a folder of sheet pictures and data files.
 * drawPack fills two symbol libraries; writePack clears the target folder and passes each library
 * to writeSheets, then adds the pictures, font, texts and, where their header exists, the sounds.
 * The order matters: the writers put their files into folders that writePack has just made, and a
 * later run recognises the pack by its spritesheet.dat.
 */
#include "Pack.hpp"

#include <fstream>
#include <stdexcept>

#if __has_include("audio/Sounds.hpp")
#include "audio/Sounds.hpp"
#endif
#include "Packer.hpp"
#include "Pictures.hpp"
#include "art/Parts.hpp"
#include "platform/TypedText.hpp"

namespace {

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Flushing before the test brings out errors that buffering would hold back until the
    // destructor, which reports none. A file that could not be opened ends here too, as its stream
    // has already failed.
    if (!out.flush()) throw std::runtime_error(file.string() + ": cannot write");
}

}  // namespace

Pack drawPack() {
    Pack pack;
    drawGround(pack.main);
    drawWoodenPieces(pack.main);
    drawStonePieces(pack.main);
    drawTreasure(pack.main);
    drawGuard(pack.main);
    drawHero(pack.main);
    drawOutdoorDecor(pack.main);
    drawCastleDecor(pack.main);
    drawInterface(pack.main);
    drawEffects(pack.main);
    drawClouds(pack.main);
    drawBlurredBackdrop(pack.blurred);
    return pack;
}

void writeSheets(const Library& library, const std::filesystem::path& dir, const std::string& datName) {
    const std::vector<Sheet> sheets = packSheets(library);
    plat::typedtext::Writer w;
    w.beginArray();
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Numbers start at 1 in each call, so two libraries written to the same folder would
        // overwrite each other's pictures.
        const std::string texture = "spritesheet" + std::to_string(i + 1);
        sheets[i].image.writePng(dir / (texture + ".png"));
        w.beginClass("com.morvaln.rendering.SpriteSheetData");
        w.field("textureName").text(texture);
        w.field("animations").beginArray();
        for (const PlacedSymbol& ps : sheets[i].symbols) {
            w.beginClass("com.morvaln.rendering.AnimationData");
            w.field("name").text(ps.symbol->name);
            w.field("scale").real(ps.symbol->scale);
            w.field("frames").beginArray();
            for (const PlacedFrame& f : ps.frames) {
                w.beginClass("com.morvaln.rendering.SpriteData");
                w.field("x").integer(f.rect.x);
                w.field("y").integer(f.rect.y);
                w.field("width").integer(f.rect.w);
                w.field("height").integer(f.rect.h);
                w.field("anchorX").real(f.anchorX);
                w.field("anchorY").real(f.anchorY);
                w.endRecord();
            }
            w.endArray();
            w.endRecord();
        }
        w.endArray();
        w.endRecord();
    }
    w.endArray();
    writeText(dir / datName, w.str());
}

void writePack(const Pack& pack, const std::filesystem::path& dir) {
    // The folder is emptied first, so no file of an older pack stays listed; a folder that holds
    // something else than a pack is left alone.
    namespace fs = std::filesystem;
    if (fs::exists(dir)) {
        if (!fs::is_directory(dir)) throw std::runtime_error(dir.string() + " is not a folder");
        // An empty folder passes without the marker file. One that holds only a notes.txt throws
        // here, before anything is deleted.
        if (!fs::is_empty(dir) && !fs::exists(dir / "spritesheet.dat"))
            throw std::runtime_error(dir.string() +
                                     " holds files that are not an asset pack; not emptying it");
        fs::remove_all(dir);
    }
    // remove_all took `dir` itself away as well, so both levels are made again in one call.
    std::filesystem::create_directories(dir / "blurred-background");
    writeSheets(pack.main, dir, "spritesheet.dat");
    writeSheets(pack.blurred, dir / "blurred-background", "spritesheet.dat");
    writePictures(dir);
    writeFont(dir);
    writeText(dir / "texts.json", tutorialTexts());
#if __has_include("audio/Sounds.hpp")
    assetgen::writeSounds(dir);
#endif
}
