/*
 * Builds and takes apart the picture tree of a level as entities come and go: scenes hang in the
 * main view, layers in the latest scene, item nodes in their named layer. A scene therefore has to
 * arrive before its layers, and a layer before the items that name it, or an exception is thrown.
 * Each arriving scene becomes `lastDisplay`, the target for what follows, while a resize shifts
 * the scenes in the view together.
 */
#include "core/process/DisplayProcess.hpp"

#include <algorithm>
#include <stdexcept>

#include "Main.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/components/DisplayComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/LayerComponent.hpp"
#include "entity/Entity.hpp"
#include "gui/HUD.hpp"
#include "platform/Sprite.hpp"

namespace {

LayerComponent& layerNamed(const DisplayComponent* scene, const std::string& name) {
    if (scene != nullptr) {
        if (auto it = scene->layerHash.find(name); it != scene->layerHash.end()) return *it->second;
    }
    throw std::runtime_error("the current scene has no layer \"" + name + "\"");
}

}  // namespace

DisplayProcess::DisplayProcess() : StaticProcess(4) {
    instance = this;
    resizedConnection_ = Utils::resized.connect([this] { handleResize(); });
}

DisplayProcess::~DisplayProcess() {
    // A newer process may already have taken `instance`, and its pointer must survive this one's
    // end.
    if (instance == this) instance = nullptr;
}

void DisplayProcess::addEntity(Entity& entity) {
    StaticProcess::addEntity(entity);
    if (auto layer = entity.getComponent<LayerComponent>()) {
        if (!lastDisplay) throw std::runtime_error("layer \"" + layer->name + "\" arrived before any scene");
        if (layer->index < 0) throw std::runtime_error("layer \"" + layer->name + "\" has a negative index");
        auto& layers = lastDisplay->layerArray;
        const auto index = static_cast<std::size_t>(layer->index);
        // Growing leaves null gaps: a first layer with index 2 makes the size 3, with slots 0 and
        // 1 null.
        if (layers.size() <= index) layers.resize(index + 1);
        layers[index] = layer;
        lastDisplay->layerHash[layer->name] = layer;
        // Adding them again in index order keeps the draw order right when a lower layer arrives
        // late.
        for (const auto& each : layers) {
            if (each) lastDisplay->displayEntity->addChild(each->layer);
        }
        layer->display = lastDisplay;
    } else if (auto graphics = entity.getComponent<GraphicsComponent>()) {
        if (graphics->mc) layerNamed(lastDisplay.get(), graphics->layerName).layer->addChild(graphics->mc);
    } else if (auto display = entity.getComponent<DisplayComponent>()) {
        Main::view->addChild(display->displayEntity);
        // Added again after the scene so that the HUD stays in front of it.
        if (Game::instance != nullptr && Game::instance->hud)
            Main::view->addChild(Game::instance->hud->entity);
        lastDisplay = display;
        scenes_.push_back(display);
        display->container->pointerEnabled = false;
        handleResize();
    }
}

void DisplayProcess::removeEntity(Entity& entity) {
    StaticProcess::removeEntity(entity);
    if (auto graphics = entity.getComponent<GraphicsComponent>()) {
        if (graphics->mc) graphics->mc->detach();
    } else if (auto layer = entity.getComponent<LayerComponent>()) {
        // Both entries are cleared just when they still point to this layer, so a later one with
        // the same name or index keeps its place.
        if (auto scene = layer->display.lock()) {
            if (auto it = scene->layerHash.find(layer->name);
                it != scene->layerHash.end() && it->second == layer) {
                scene->layerHash.erase(it);
            }
            const auto index = static_cast<std::size_t>(layer->index);
            if (index < scene->layerArray.size() && scene->layerArray[index] == layer)
                scene->layerArray[index] = nullptr;
        }
        layer->layer->detach();
        layer->display.reset();
    } else if (auto display = entity.getComponent<DisplayComponent>()) {
        display->displayEntity->detach();
        std::erase(scenes_, display);
    }
}

void DisplayProcess::handleResize() {
    if (!lastDisplay) return;
    const double shift = Utils::tallScreenShift();
    for (const auto& scene : scenes_) scene->container->y.set(shift);
    // `GameLogic::toScene` adds this: with a shift of 40, a press at view y 300 is scene y 260.
    yOffset = -shift;
}

void DisplayProcess::changeLayer(GraphicsComponent& graphics, const std::string& layerName) {
    graphics.layerName = layerName;
    const DisplayComponent* scene = instance != nullptr ? instance->lastDisplay.get() : nullptr;
    layerNamed(scene, layerName).layer->addChild(graphics.mc);
}
