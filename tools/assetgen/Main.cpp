// assetgen: draws the asset pack "game-assets".
//
//   assetgen PACK_DIR                      write the whole pack into PACK_DIR (emptied first)
//   assetgen [PACK_DIR] --contact-sheet FILE [--filter TEXT] [--zoom Z]
//                                          also write a labelled overview of every symbol

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "ContactSheet.hpp"
#include "Pack.hpp"

namespace {

void usage() {
    std::cerr << "usage: assetgen [PACK_DIR] [--contact-sheet FILE [--filter TEXT] [--zoom Z]]\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path packDir, contactFile;
    ContactSheetOptions contact;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--contact-sheet")
                contactFile = value();
            else if (arg == "--filter")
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
            std::cerr << "assetgen: " << e.what() << "\n";
            usage();
            return 2;
        }
    }
    if (packDir.empty() && contactFile.empty()) {
        usage();
        return 2;
    }
    if (!(contact.zoom > 0 && contact.zoom <= 8)) {
        std::cerr << "assetgen: --zoom must lie in (0, 8]\n";
        return 2;
    }
    try {
        const Pack pack = drawPack();
        if (!packDir.empty()) writePack(pack, packDir);
        if (!contactFile.empty())
            writeContactSheet({{"", &pack.main}, {"blurred", &pack.blurred}}, contactFile, contact);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
