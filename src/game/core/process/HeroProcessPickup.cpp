// The hero's pickups: items fly into his hands; chests are set upright, open and throw coins.
#include <cmath>
#include <numbers>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "core/Game.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/process/HeroProcess.hpp"
#include "data/HeroData.hpp"
#include "data/MyLibrary.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "helper/MovieController.hpp"
#include "platform/Movie.hpp"
#include "platform/Node.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"

namespace {

constexpr double flight = 16.0 / 30;  // to the hero's hands
constexpr double handOver = 8.0 / 30;
constexpr double chestWidth = 54;
constexpr double chestHalfHeight = 21;
constexpr double coinFlight = 1.2;

// The scale at which the library draws a symbol, so that an item's own scale can be told apart.
double drawingScale(const std::string& name) {
    // An entry in `nameToScale` goes before the symbol's own scale. The result is used as a
    // divisor, so a missing, zero or negative scale becomes 1.
    if (Game::library == nullptr) return 1;
    double scale = 1;
    if (auto it = Game::library->nameToScale.find(name); it != Game::library->nameToScale.end())
        scale = it->second;
    else if (auto still = Game::library->symbols.find(name); still != Game::library->symbols.end())
        scale = still->second.scale;
    return scale > 0 ? scale : 1;
}

// Degrees brought into [0, 360].
double normalised(double degrees) {
    // `fmod` keeps the sign of its input: -90 stays -90 and is then lifted to 270, while 370
    // becomes 10.
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360;
    return r;
}

}  // namespace

// Sets two things going side by side: a sequence that moves the item or the chest, and the end of
// the grab clip, which switches the state. Neither waits for the other, so the sequence must not
// rely on the hero's data staying as it is now.
void HeroProcess::preparePickup() {
    const std::shared_ptr<Entity> item = data->currentTarget;
    const auto graphics = item ? item->getComponent<GraphicsComponent>() : nullptr;
    const std::shared_ptr<plat::Sprite> sprite =
        graphics && graphics->mc ? graphics->mc->spritePtr() : nullptr;
    const double hx = controller->x.get(), hy = controller->y.get();

    if (!data->isTreasureChest) {
        std::vector<plat::ActionPtr> steps;
        if (sprite) {
            steps.push_back(plat::parallel(plat::tweenTo(plat::ref(sprite, sprite->x), hx + 47, flight),
                                           plat::tweenTo(plat::ref(sprite, sprite->y), hy - 26, flight)));
        } else {
            // With no picture to move, delays of the same length keep the sound and the removal at
            // their usual times.
            steps.push_back(plat::delay(flight));
        }
        steps.push_back(plat::call([] { SoundManager::play("sound/SFX/ZUB2 - Hero Pick Up Object"); }));
        steps.push_back(sprite ? plat::tweenTo(plat::ref(sprite, sprite->x), hx + 5, handOver)
                               : plat::delay(handOver));
        // The item is captured rather than read from `currentTarget` later, as the next tap may
        // already have replaced that.
        steps.push_back(plat::call([this, item] { removeCurrent(item); }));
        controller->script.run(plat::sequence(std::move(steps)));
    } else if (sprite) {
        // A copy, because the chest opens later, when the hero may be on his way to another
        // platform.
        const Platform ground = data->platforms.at(static_cast<std::size_t>(data->currentPlatform));
        const double rotation = normalised(sprite->rotation.get());
        // Written back so that the turn below starts from the same angle that is tested: -90
        // becomes 270 and is set upright, -45 becomes 315 and is left alone.
        sprite->rotation.set(rotation);
        std::vector<plat::ActionPtr> steps;
        if (rotation >= 90 && rotation <= 270) {
            // On its side or upside down: stand it on the ground below it. The chest's size is
            // in design units at the item's own scale (its sprite's scale over the art's drawing
            // scale), and a mirrored chest is as wide as an unmirrored one.
            const double art = drawingScale(graphics->name);
            const double w = chestWidth * std::abs(sprite->scaleX.get() / art);
            const double x = sprite->x.get();
            auto height = [&](double at) { return HeroData::findPlatY(ground, at, true); };
            // The ground's tilt is first measured across the full width. A tilted base covers less
            // ground, so its ends are then taken at `half`: at 45 degrees a chest 54 wide reaches
            // about 19 to each side, not 27.
            const double a = std::atan2(height(x + w / 2) - height(x - w / 2), w);
            const double half = std::cos(a) * w / 2;
            const double baseY = (height(x - half) + height(x + half)) / 2;
            // The centre is raised at right angles to the ground. On level ground the shift in x
            // is 0 and an unscaled chest rests 21 above the base; on a slope it also moves
            // sideways.
            const double lift = chestHalfHeight * std::abs(sprite->scaleY.get() / art);
            steps.push_back(
                plat::parallel(plat::tweenTo(plat::ref(sprite, sprite->x), x + lift * std::sin(a), flight,
                                             plat::ease::quadInOut),
                               plat::tweenTo(plat::ref(sprite, sprite->y), baseY - lift * std::cos(a), flight,
                                             plat::ease::quadInOut),
                               plat::tweenTo(plat::ref(sprite, sprite->rotation), a * 180 / std::numbers::pi,
                                             flight, plat::ease::quadInOut)));
        } else {
            // A chest that is upright enough waits just as long, so both kinds open at the same
            // moment.
            steps.push_back(plat::delay(flight));
        }
        steps.push_back(plat::call([this, sprite, ground] { openChest(*sprite, ground); }));
        controller->script.run(plat::sequence(std::move(steps)));
    }

    // The tapped item left the list when it was accepted, so an empty list means that this was the
    // last one.
    State& then = data->collectEntities.empty() ? runToBorderState : waitClickState;
    // Applies to the grab clip, which the state's other begin handler starts. A chest without a
    // picture gets this switch and nothing else.
    controller->stopAtEnd(switchTo(then));
}

void HeroProcess::removeCurrent(const std::shared_ptr<Entity>& item) {
    if (item && item->system != nullptr) item->system->removeEntity(*item);
    // A newer target is left in place, since the hero may have been sent to the next item before
    // this one is removed.
    if (data->currentTarget == item) data->currentTarget.reset();
}

void HeroProcess::openChest(plat::Sprite& chest, const Platform& platform) {
    SoundManager::play("sound/SFX/ZUB2 - Chest Open");
    // Coins join the layer that holds the chest's node, not the node itself, and start at the
    // chest's own x and y.
    auto throwCoins = [&chest, platform] {
        plat::Node* node = chest.owner();
        plat::Node* layer = node != nullptr ? node->parent() : nullptr;
        if (layer != nullptr) spawnCoins(*layer, chest.x.get(), chest.y.get(), platform);
    };
    auto* clip = dynamic_cast<plat::AnimationSprite*>(&chest);
    if (clip == nullptr) {
        throwCoins();  // a still picture has no clip to wait for
        return;
    }
    clip->paused = false;
    // The first loop marks the end of the opening. The clip is put back on its end and paused, or
    // the chest would be seen to close and open again.
    clip->looped.connectOnce([clip, throwCoins] {
        clip->setPosition(clip->duration());
        clip->paused = true;
        throwCoins();
    });
}

void HeroProcess::spawnCoins(plat::Node& parent, double x, double y, const Platform& platform) {
    SoundManager::play("sound/SFX/ZUB2 - Chest Treasure");
    if (Game::library == nullptr) return;
    const auto scale = Game::library->nameToScale.find("CoinGrab");
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<plat::AnimationSprite> coin = Game::library->library.create("CoinGrab");
        coin->setScale(scale != Game::library->nameToScale.end() ? scale->second : 1);
        coin->pixelSnapping = false;
        coin->setAlpha(0);
        coin->setXY(x, y);
        coin->paused = true;
        // Five draws for each coin, taken in a fixed order before any is used.
        const double r1 = Main::uniform(), r2 = Main::uniform(), r3 = Main::uniform(), r4 = Main::uniform(),
                     r5 = Main::uniform();

        auto node = plat::Node::make("coin");
        node->add(coin);
        plat::Script& script = plat::Script::of(*node);
        // Lands up to 137.5 units to either side: a draw of 0.5 falls straight back to x, a draw
        // of 0 gives x - 137.5.
        const double landX = x + (r1 - 0.5) * 275;
        script.run(plat::tweenTo(plat::ref(coin, coin->x), landX, coinFlight));
        // The height runs beside the sideways flight: up by 50 to 100 units in the first 0.6 s,
        // then down to 9 above the platform in the second.
        script.run(plat::sequence(
            plat::tweenBy(plat::ref(coin, coin->y), -(r2 * 50 + 50), coinFlight / 2, plat::ease::quadOut),
            plat::tweenTo(plat::ref(coin, coin->y), HeroData::findPlatY(platform, landX) - 9, coinFlight / 2,
                          plat::ease::quadIn)));
        plat::AnimationSprite* clip = coin.get();
        // The coin fades in within 0.2 s and its clip starts 0.4 to 0.7 s after the throw, so the
        // three do not spin in step.
        script.run(plat::sequence(plat::tweenTo(plat::ref(coin, coin->alpha), 1, 0.2),
                                  plat::delay(r3 * 0.3 + 0.2), plat::call([clip] { clip->paused = false; })));
        coin->setRotation(r4 * 360);
        script.run(plat::tweenBy(plat::ref(coin, coin->rotation), 30 - r5 * 60, coinFlight));
        // A plain pointer, because the node holds the coin and the coin's signal holds this
        // callback; a shared one would close a ring and keep both alive.
        plat::Node* self = node.get();
        coin->looped.connectOnce([self] { self->detach(); });
        parent.addChild(node);
    }
}
