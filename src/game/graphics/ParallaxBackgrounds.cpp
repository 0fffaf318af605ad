/*
 * Builds a scrolling landscape from a layout and a picture library, and drives it from one number,
 * pos. Each layout layer becomes a node tree of layer, groups and items, with every item filed
 * under the group whose x range holds it. Setting or tweening pos fires its watcher, which shifts
 * the layers and then hides groups outside the view. The per-frame update only advances the tween;
 * a resize only moves the container vertically.
 */
#include "graphics/ParallaxBackgrounds.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Main.hpp"
#include "Utils.hpp"
#include "data/MyLibrary.hpp"
#include "graphics/ParallaxLayout.hpp"
#include "platform/Assets.hpp"
#include "platform/Sprite.hpp"
#include "platform/TypedText.hpp"
#include "rendering/SpriteSheetData.hpp"

namespace {

constexpr double startPosition = -1800;
const std::string sheetFile = "blurred-background/spritesheet.dat";

}  // namespace

const std::array<std::vector<double>, 2> ParallaxBackgrounds::dividers = {
    std::vector<double>{250, 600, 1250, 1700, 2770, 3325, 3565, 5500},
    std::vector<double>{720, 1610, 2470, 3020, 4800, 6150, 6750, 7370, 7800, 8580}};

void ParallaxBackgrounds::initialize() {
    const auto doc = plat::typedtext::Document::parse(Main::pack->data(sheetFile), sheetFile);
    auto library =
        std::make_unique<MyLibrary>(SpriteSheetData::readAll(doc.root(), sheetFile), "blurred-background/");
    auto backdrop = create(parallaxLayout(), std::move(library));
    Main::parallaxEntity->addChild(backdrop->entity);
    // The node owns the component; `instance` is cleared when it goes.
    instance = backdrop.get();
}

std::shared_ptr<ParallaxBackgrounds> ParallaxBackgrounds::create(SceneLayout layout,
                                                                 std::unique_ptr<MyLibrary> library) {
    auto backdrop = std::make_shared<ParallaxBackgrounds>(std::move(layout), std::move(library));
    backdrop->entity->add(backdrop);
    // The watcher is connected by now, so this first change already places the layers and picks
    // the visible groups.
    backdrop->setTo(startPosition);
    return backdrop;
}

ParallaxBackgrounds::ParallaxBackgrounds(SceneLayout layout, std::unique_ptr<MyLibrary> lib)
    : data(std::move(layout)),
      library(std::move(lib)),
      entity(plat::Node::make("parallax backdrop")),
      container(std::make_shared<plat::Sprite>()) {
    entity->add(container);
    resized_ = Utils::resized.connect([this] { handleResized(); });
    handleResized();
    initObjects();
    watcher_ = pos.changed.connect([this](double now, double before) { setVisibleParts(now, before); });
}

ParallaxBackgrounds::~ParallaxBackgrounds() {
    if (instance == this) instance = nullptr;
}

void ParallaxBackgrounds::initObjects() {
    layers.clear();
    for (std::size_t k = 0; k < data.layers.size(); ++k) {
        const LayoutLayer& source = data.layers[k];
        // The reference holds only until the next emplace_back may move the elements, so it stays
        // within one pass of the loop.
        Layer& layer = layers.emplace_back(source.parallax);
        // Layers 0 and 1 take the first divider list, 2 and 3 the second; the cap gives later
        // layers the last list too.
        layer.groups = getGroups(dividers[std::min<std::size_t>(k / 2, dividers.size() - 1)]);
        for (Group& group : layer.groups) layer.entity->addChild(group.entity);
        for (const LayoutItem& item : source.items) {
            const auto symbol = library->symbols.find(item.name);
            if (symbol == library->symbols.end())
                throw std::runtime_error(sheetFile + ": the backdrop's \"" + item.name +
                                         "\" is not a still image of the sheet");
            auto sprite = symbol->second.createSprite();
            sprite->setXY(item.x, item.y);
            sprite->setRotation(item.rotation);
            // Multiplied, not replaced, so the scale the sprite was created with survives; an
            // omitted layout scale counts as 1.
            sprite->scaleX.set(sprite->scaleX.get() * item.scaleX.value_or(1));
            sprite->scaleY.set(sprite->scaleY.get() * item.scaleY.value_or(1));
            auto node = plat::Node::make(item.name);
            node->add(sprite);
            layer.getGroup(item.x).entity->addChild(node);
        }
        entity->addChild(layer.entity);
    }
}

std::vector<Group> ParallaxBackgrounds::getGroups(const std::vector<double>& dividerList) {
    std::vector<Group> groups;
    // Dividers 250 and 600 give (-99999, 250), (250, 600) and (600, 99999); neighbours share a
    // border that belongs to neither.
    double start = -99999;
    for (double divider : dividerList) {
        groups.emplace_back(start, divider);
        start = divider;
    }
    groups.emplace_back(start, 99999);
    return groups;
}

void ParallaxBackgrounds::setTo(double position) {
    pos.set(position);
}

void ParallaxBackgrounds::animateTo(double position, double seconds) {
    pos.animateTo(position, seconds, plat::ease::quadInOut);
}

void ParallaxBackgrounds::onUpdate(double dt) {
    pos.update(dt);
}

void ParallaxBackgrounds::setVisibleParts(double newValue, double) {
    for (Layer& layer : layers) layer.sprite->x.set(-layer.parallax * newValue);
    setVisibleGroups();
}

void ParallaxBackgrounds::setVisibleGroups() {
    const double v = pos.get();
    for (Layer& layer : layers) {
        // The view in layer units: the layer sits at -parallax * v, so the offset is added back.
        // With v -1800, parallax 0.6 and bounds 0 to 1000 the range is -1080 to -80; a group
        // starting at 250 is hidden and the one ending there is shown.
        const double left = v * layer.parallax + Utils::leftX;
        const double right = v * layer.parallax + Utils::rightX;
        for (Group& group : layer.groups) group.sprite->visible = !(group.end < left || group.start > right);
    }
}

void ParallaxBackgrounds::handleResized() {
    container->y.set(Utils::tallScreenShift());
}
