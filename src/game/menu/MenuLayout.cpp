// The title screen's picture: layout items into the menu's containers.
#include <set>
#include <string>

#include "Main.hpp"
#include "core/Game.hpp"
#include "data/LevelLoader.hpp"
#include "data/MyLibrary.hpp"
#include "data/SceneLayout.hpp"
#include "menu/Menu.hpp"
#include "platform/Movie.hpp"
#include "platform/Node.hpp"
#include "platform/Services.hpp"

namespace {

// Layout names that init passes over; they never reach `allItems`, so itemPtr throws for them.
const std::set<std::string, std::less<>> notShown = {"PopOutButton", "FacebookButton", "QuadrelGamesButton",
                                                     "TwitterButton"};

}  // namespace

void Menu::init(const SceneLayout& layout) {
    for (const LayoutLayer& layer : layout.layers) {
        for (const LayoutItem& entry : layer.items) {
            if (notShown.contains(entry.name)) continue;
            std::shared_ptr<plat::Sprite> sprite = Game::library->getGraphics(entry.name);
            handleGraphics(*sprite, entry.name);
            sprite->pixelSnapping = false;
            sprite->setXY(entry.x, entry.y);
            sprite->rotation.set(entry.rotation);
            // Layout scales multiply the symbol's own scale, and a missing scaleY follows scaleX:
            // a base of 0.5 with scaleX 1.2 alone gives 0.6 both ways.
            if (entry.scaleX) {
                const double base = sprite->scaleX.get();
                sprite->setScaleXY(base * *entry.scaleX, base * entry.scaleY.value_or(*entry.scaleX));
            }
            auto node = plat::Node::make(entry.name);
            node->add(sprite);
            // For a repeated name the last sprite wins here, while the earlier ones stay in the
            // picture.
            allItems[entry.name] = sprite;
            // Layer 5 overrides the split by x; exactly 150 and 350 still belong to the centre.
            const std::shared_ptr<plat::Node>& part = layer.index == 5 ? topContainer
                                                      : entry.x < 150  ? leftContainer
                                                      : entry.x > 350  ? rightContainer
                                                                       : centerContainer;
            part->addChild(node);
        }
    }
}

// Sprites without an animation pass through untouched.
void Menu::handleGraphics(plat::Sprite& sprite, const std::string& name) {
    auto* clip = dynamic_cast<plat::AnimationSprite*>(&sprite);
    if (!clip) return;
    if (name == "DeathKnightIdle") {
        // Out of step with each other, each at its own pace.
        clip->setPosition(clip->duration() * Main::uniform());
        // A pace between 0.85 and 1.15 of normal.
        clip->speed = 0.85 + 0.3 * Main::uniform();
    } else if (name == "Diamond") {
        // At the end of each loop randomDelay takes over. The raw pointer avoids the clip owning
        // itself through its own signal.
        clip->looped.connect([clip] { LevelLoader::randomDelay(*clip, 2, 2); });
    } else {
        // Other clips are held at their start.
        clip->setPosition(0);
        clip->paused = true;
    }
}
