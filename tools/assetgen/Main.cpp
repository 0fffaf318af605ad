// assetgen: draws the asset pack "game-assets".
//
//   assetgen PACK_DIR                      write the whole pack into PACK_DIR (emptied first)
//   assetgen [PACK_DIR] --contact-sheet FILE [--filter TEXT] [--zoom Z]
//                                          also write a labelled overview of every symbol
//   assetgen --preview SCENE FILE          a scene made of the symbols: title, level or castle

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "ContactSheet.hpp"
#include "Pack.hpp"
#include "Preview.hpp"

namespace {

void usage() {
    std::cerr << "usage: assetgen [PACK_DIR] [--contact-sheet FILE [--filter TEXT] [--zoom Z]]"
                 " [--preview title|level|castle FILE [--region X Y W H]]\n";
}

}  // namespace

// Returns 0 on success or after --help, 2 for bad arguments and 1 when drawing or writing fails.
int main(int argc, char** argv) {
    std::filesystem::path packDir, contactFile, previewFile;
    std::string previewScene;
    Region region;
    ContactSheetOptions contact;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value it takes, so the loop does not read it again as an argument; a
        // value starting with a dash is taken as it stands.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--contact-sheet")
                contactFile = value();
            else if (arg == "--preview") {
                previewScene = value();
                previewFile = value();
            } else if (arg == "--region") {
                // Braces evaluate their elements from left to right, so the four values are read
                // in the order X Y W H; function call arguments would not promise that.
                region = {std::stod(value()), std::stod(value()), std::stod(value()), std::stod(value())};
            } else if (arg == "--filter")
                contact.filter = value();
            else if (arg == "--zoom")
                contact.zoom = std::stod(value());
            else if (arg == "--help" || arg == "-h") {
                usage();
                return 0;
            } else if (!arg.empty() && arg[0] != '-' && packDir.empty())
                packDir = arg;
            else
                throw std::invalid_argument("unknown argument " + arg);
        } catch (const std::exception& e) {
            // Numbers that std::stod rejects end up here as well, before anything is drawn.
            std::cerr << "assetgen: " << e.what() << "\n";
            usage();
            return 2;
        }
    }
    if (packDir.empty() && contactFile.empty() && previewFile.empty()) {
        usage();
        return 2;
    }
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // zoom also applies to the preview.
    if (!(contact.zoom > 0 && contact.zoom <= 8)) {
        std::cerr << "assetgen: --zoom must lie in (0, 8]\n";
        return 2;
    }
    try {
        // One drawn pack serves all the outputs asked for. They are written in turn, so a failure
        // in one skips those after it.
        const Pack pack = drawPack();
        if (!packDir.empty()) writePack(pack, packDir);
        // The main library's empty name leaves its titles without a suffix, which tells them from
        // the blurred ones.
        if (!contactFile.empty())
            writeContactSheet({{"", &pack.main}, {"blurred", &pack.blurred}}, contactFile, contact);
        if (!previewFile.empty()) writePreview(pack.main, previewScene, previewFile, contact.zoom, region);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
