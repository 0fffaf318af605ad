// assetgen-audio-plot OUTDIR [TEXT]: renders every sound (or those whose path holds TEXT) and
// draws each into OUTDIR/<name>.png.
#include <cstdio>
#include <exception>
#include <string>

#include "audio/Sounds.hpp"
#include "audio/plot/Plot.hpp"

// Returns 2 for a wrong number of arguments, 1 when an exception ends the work, and 0 otherwise,
// even if no path holds TEXT.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTDIR [TEXT]\n", argv[0]);
        return 2;
    }
    try {
        std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        std::string filter = argc == 3 ? argv[2] : "";
        // The whole pack is rendered before the first test of TEXT, which therefore saves only the
        // plotting.
        for (const assetgen::RenderedSound& sound : assetgen::renderSounds()) {
            if (sound.path.find(filter) == std::string::npos) continue;
            // Folder and extension are dropped, so sounds need distinct stems to get separate
            // pictures.
            std::string name = std::filesystem::path(sound.path).stem().string();
            assetgen::audio::plotSound(sound, dir / (name + ".png"));
            std::printf("%s\n", assetgen::audio::soundStats(sound).c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen-audio-plot: %s\n", e.what());
        return 1;
    }
    return 0;
}
