// backdrop-preview PACK_DIR PACK_LIST OUT_PREFIX [LAYOUT.json]
// Draws the parallax backdrop: OUT_PREFIX-far.png and -near.png show the two layer pairs whole,
// OUT_PREFIX-level-N.png the four layers at level N in a 600 x 400 view. The built-in layout is
// written by parallax_layout.py beside this file.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "Main.hpp"
#include "Utils.hpp"
#include "data/MyLibrary.hpp"
#include "data/SceneLayout.hpp"
#include "graphics/ParallaxBackgrounds.hpp"
#include "graphics/ParallaxLayout.hpp"
#include "platform/Assets.hpp"
#include "platform/Sprite.hpp"
#include "platform/TypedText.hpp"
#include "platform/headless/Harness.hpp"
#include "rendering/SpriteSheetData.hpp"

namespace {

// Binary mode hands the bytes over unchanged, line ends included. A path that cannot be opened
// throws, and main turns that into its error message and exit code 1.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void setBounds(double left, double right, double top, double bottom) {
    Utils::leftX = left;
    Utils::rightX = right;
    Utils::topY = top;
    Utils::bottomY = bottom;
}

// Shows the layers [first, last] only, the backdrop drawn from layer x `from` for `width` units.
void panorama(plat::headless::Harness& h, ParallaxBackgrounds& backdrop, std::size_t first, std::size_t last,
              double from, double width, const std::string& file) {
    // `from` counts in the units of the first shown layer, so it is divided by that layer's
    // parallax to get the position for setTo: -300 at a parallax of 0.5 gives -600. The parallax
    // must not be 0.
    const double parallax = backdrop.layers[first].parallax;
    // Every layer is set, shown or not, so the choice made by an earlier call does not linger.
    for (std::size_t k = 0; k < backdrop.layers.size(); ++k)
        backdrop.layers[k].sprite->visible = k >= first && k <= last;
    // The bounds are statics shared through Utils and outlive the call, which is why main sets
    // them again for the level pictures.
    setBounds(0, width, 0, 400);
    backdrop.setTo(from / parallax);
    h.frame(1.0 / 60);
    h.saveScreenshot(file);
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc < 4) {
        std::fprintf(stderr, "usage: backdrop-preview PACK_DIR PACK_LIST OUT_PREFIX [LAYOUT.json]\n");
        return 2;
    }
    const std::string prefix = argv[3];
    // The stage starts at panorama size and is cut down to 600 x 400 only once both panoramas are
    // saved.
    plat::headless::Harness h({.stageWidth = 9800, .stageHeight = 700});
    plat::AssetDecoders decoders = plat::AssetDecoders::of(h.renderer());
    // The lambda holds a reference to the harness, so the harness must outlive the decoders.
    decoders.sound = [&](const std::string& name, std::span<const std::byte> bytes) {
        return h.audio().decode(name, bytes);
    };
    Main::pack = std::make_shared<plat::AssetPack>(plat::AssetPack::load(argv[1], argv[2], decoders));
    const std::string sheet = "blurred-background/spritesheet.dat";
    const auto doc = plat::typedtext::Document::parse(Main::pack->data(sheet), sheet);
    auto library =
        std::make_unique<MyLibrary>(SpriteSheetData::readAll(doc.root(), sheet), "blurred-background/");
    SceneLayout layout =
        argc > 4 ? readSceneLayout(plat::parseJson(readFile(argv[4]), argv[4]), argv[4]) : parallaxLayout();
    auto backdrop = ParallaxBackgrounds::create(std::move(layout), std::move(library));

    auto sky = std::make_shared<plat::FillSprite>(plat::Color::rgb(0x8ec8f0), 9800, 700);
    auto frame = plat::Node::make("preview");
    frame->add(sky);
    auto shifted = plat::Node::make("shifted");
    auto shift = std::make_shared<plat::Sprite>();
    // Moves the backdrop down by 250 in the 700 high stage, so heights from -250 to 450 fit in the
    // panoramas, not just 0 to 400.
    shift->y.set(250);
    shifted->add(shift);
    shifted->addChild(backdrop->entity);
    frame->addChild(shifted);
    h.engine().root().addChild(frame);

    panorama(h, *backdrop, 0, 1, -300, 9800, prefix + "-far.png");
    panorama(h, *backdrop, 2, 3, -300, 9800, prefix + "-near.png");

    // The second panorama left only layers 2 and 3 visible.
    for (auto& layer : backdrop->layers) layer.sprite->visible = true;
    h.resize(600, 400);
    shift->y.set(0);
    setBounds(0, 600, 0, 400);
    for (int level = 1; level <= 26; ++level) {
        // The positions lie 532 apart, from -1268 at level 1 to 12032 at level 26.
        backdrop->setTo(532.0 * level - 1800);
        h.frame(1.0 / 60);
        h.saveScreenshot(prefix + "-level-" + std::to_string(level) + ".png");
    }
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "backdrop-preview: %s\n", e.what());
    return 1;
}
