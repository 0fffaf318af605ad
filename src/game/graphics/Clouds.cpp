/*
 * Keeps enough clouds to fill the visible width and moves them each frame. Initialization sets the
 * shared node first, then builds the component, which lays out its first clouds under that node.
 * Camera changes are stored in a static value that updates hand to every cloud, and a resize
 * refits heights and count.
 */
#include "graphics/Clouds.hpp"

#include <cmath>

#include "Main.hpp"
#include "Utils.hpp"
#include "menu/Scene.hpp"
#include "menu/TransitionManager.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"

const std::array<std::string, 10> Clouds::cloudNames = {"Cloud1", "Cloud2", "Cloud3", "Cloud4", "Cloud5",
                                                        "Cloud6", "Cloud7", "Cloud8", "Cloud9", "Cloud10"};

void Clouds::initialize(const std::shared_ptr<plat::Node>& node) {
    plat::Connection camera;
    if (Scene::transitionManager != nullptr)
        camera = Scene::transitionManager->cameraSpeedCoef.changed.connect(
            [](double now, double before) { setExtraDistance(now, before); });
    // Set before the component is made, because its constructor already hangs cloud nodes under
    // it.
    entity = node.get();
    auto clouds = std::make_shared<Clouds>();
    instance = clouds.get();
    clouds->camera_ = camera;
    auto blocker = std::make_shared<plat::Sprite>();
    blocker->pointerEnabled = false;
    node->add(blocker);
    node->add(clouds);
    clouds->resized_ = Utils::resized.connect([] {
        if (instance != nullptr) instance->handleResize(true);
    });
}

void Clouds::setExtraDistance(double newValue, double oldValue) {
    cameraDistance = newValue - oldValue;
}

Clouds::Clouds() {
    handleResize(false);
}

Clouds::~Clouds() {
    if (instance != this) return;
    instance = nullptr;
    entity = nullptr;
    cameraDistance = 0;
}

void Clouds::onUpdate(double dt) {
    for (Cloud& cloud : clouds) cloud.update(dt, cameraDistance);
}

void Clouds::handleResize(bool refit) {
    if (oldHeight != 0) {
        const double ratio = Utils::bottomY / oldHeight;
        if (ratio != 1)
            for (Cloud& cloud : clouds) cloud.sprite->y.set(cloud.sprite->y.get() * ratio);
    }
    // About one cloud per 200 units: rightX 1100 gives ceil(3100 * 0.005) = ceil(15.5) = 16.
    const auto n = static_cast<std::size_t>(std::ceil((Utils::rightX + 2000) * 0.005));
    while (clouds.size() < n) {
        Cloud cloud;
        // On a refit new clouds start 200 to 1200 units past the right edge instead of appearing
        // in view; the first layout spreads them over the picture and 1000 units beyond.
        cloud.sprite->x.set(refit ? Utils::rightX + 200 + 1000 * Main::uniform()
                                  : Main::uniform() * (Utils::rightX + 1000));
        cloud.sprite->y.set(Main::uniform() * (Utils::bottomY - 100));
        if (entity != nullptr) entity->addChild(cloud.entity);
        clouds.push_back(std::move(cloud));
    }
    if (clouds.size() > n) {
        // The nodes hang under the shared parent too, so they are disposed before their entries
        // go.
        for (std::size_t i = n; i < clouds.size(); ++i) clouds[i].entity->dispose();
        clouds.erase(clouds.begin() + static_cast<std::ptrdiff_t>(n), clouds.end());
    }
    oldHeight = Utils::bottomY;
}
