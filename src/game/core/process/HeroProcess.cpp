/*
 * Carries the hero through a level as a chain of states: he jumps in, waits for a tap, runs to the
 * item, picks it up, and returns to waiting until no items are left, then runs to the border and
 * jumps out. An accepted tap starts a fetch; the later switches come from callbacks handed to
 * jumps, runs and clips. The states share the component's list of items, whose front is the next
 * one to fetch. An empty list is what sends the hero to the exit, where the last landing reports
 * the count.
 */
#include "core/process/HeroProcess.hpp"

#include <stdexcept>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/process/DisplayProcess.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyRecord.hpp"
#include "data/LevelLoader.hpp"
#include "data/PointHelp.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "gui/HUD.hpp"
#include "helper/MovieController.hpp"
#include "physics/World.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Sprite.hpp"

namespace {

// Takes the first animation player among the picture's components. Throwing when there is none
// lets the state handlers use `controller` without testing it.
std::shared_ptr<MovieController> controllerOf(const Entity& entity) {
    const auto graphics = entity.getComponent<GraphicsComponent>();
    if (graphics && graphics->mc)
        for (const auto& c : graphics->mc->components())
            if (auto mc = std::dynamic_pointer_cast<MovieController>(c)) return mc;
    throw std::logic_error("hero: the hero entity has no animation player");
}

// Without an engine the clock stands at 0, so the idle wait in `waiting` does not run out.
double now() {
    return Main::engine != nullptr ? Main::engine->time() : 0;
}

HUD* hud() {
    return Game::instance != nullptr ? Game::instance->hud.get() : nullptr;
}

}  // namespace

HeroProcess::HeroProcess(Entity& owner)
    : Process(&owner, 2), data(owner.getComponent<HeroComponent>()), controller(controllerOf(owner)) {
    if (!data) throw std::logic_error("hero: the hero owner has no HeroComponent");
    prepareStateMachine();
    if (Main::engine != nullptr)
        data->pointerDownConnection =
            Main::engine->pointer().down.connect([this](plat::PointerEvent& e) { pointerDown(e); });
}

void HeroProcess::run() {
    Process::run();
    machine.run();
}

void HeroProcess::clear() {
    Process::clear();
    if (data) data->pointerDownConnection.dispose();
    // The runner's actions and the clip callbacks point back at this process.
    if (controller) {
        controller->script.stopAll();
        controller->frameSignal.disconnectAll();
        controller->callback = nullptr;
        controller->_stopAtEnd = false;
    }
}

// The callback refers to a state held by this process, so it must not outlive the process; `clear`
// drops those still pending on the player.
std::function<void()> HeroProcess::switchTo(State& state) {
    return [this, &state] { machine.forceSwitch(state); };
}

void HeroProcess::prepareStateMachine() {
    jumpInState.onBegin([this] { setBeginPosition(); });
    waitClickState
        .onBegin([this] {
            // The idle wait is counted from here, not from the last tap, so a long fetch does not
            // use it up.
            controller->playMovie("ArcherIdle");
            data->lastClickTime = now();
        })
        .onRun([this] { waiting(); });
    moveTowardsState.onBegin([this] { setMoveTowards(); });
    pickupState.onBegin([this] { controller->playOnce("ArcherGrabItem"); }).onBegin([this] {
        preparePickup();
    });
    runToBorderState
        .onBegin([] {
            if (HUD* h = hud()) h->fadeOut();
        })
        .onBegin([this] { setRunToBorder(); });
    jumpOutState.onBegin([this] { jump(Utils::rightX + 70, [this] { finishLevel(); }); });
    // Comes last because the handlers above must be in place before the first state starts.
    machine.begin(jumpInState);
}

void HeroProcess::waiting() {
    HUD* h = hud();
    if (h == nullptr || h->tutorialHandShown || !Game::get_running()) return;
    const double limit = LevelLoader::lastLevel == 1 ? 1 : 3;
    // The wait must be strictly exceeded: at 3.0 s on a later level nothing shows yet, at 3.1 s
    // the hand appears.
    if (!(now() - data->lastClickTime > limit) || data->collectEntities.empty()) return;
    const auto body = data->collectEntities.front()->getComponent<BodyComponent>();
    if (!body || !body->body) return;
    const phys::Vec2 c = body->body->worldCenterOfMass();
    h->showTutorialHand(c.x, c.y);
}

void HeroProcess::pointerDown(plat::PointerEvent& event) {
    if (!Game::get_running() || !PhysicsProcess::space || !Main::viewSprite) return;
    const plat::Sprite& view = *Main::viewSprite;
    const double scale = view.scaleX.get();
    // Undoes the view's offset and scale: with the view at x 100 and scale 2, a press at 500
    // becomes x 200.
    PointHelp::x = (event.x - view.x.get()) / scale;
    PointHelp::y = (event.y - view.y.get()) / scale + DisplayProcess::yOffset;
    for (phys::Body* body : PhysicsProcess::space->bodiesAt({PointHelp::x, PointHelp::y})) {
        const BodyRecord* record = findBodyRecord(*body);
        if (record == nullptr || record->bodyComponent == nullptr) continue;
        if (record->bodyComponent->type != ObjectType::Collectible) continue;
        // Several bodies can lie under one point, so a refused item does not end the search.
        if (clickedOn(*body)) break;
    }
}

// Accepts the front item alone, so items are fetched in list order. What the next states read is
// stored before the switch at the end, since `setMoveTowards` takes its target from there.
bool HeroProcess::clickedOn(phys::Body& body) {
    const BodyRecord* record = findBodyRecord(body);
    if (machine.state != &waitClickState || data->collectEntities.empty() || record == nullptr ||
        record->entity != data->collectEntities.front().get())
        return false;
    SoundManager::play("sound/SFX/ZUB2 - TAP SCREEN");
    ++data->itemsCollected;
    // Taken before the erase, so the item is still held once the list has let go of it.
    data->currentTarget = data->collectEntities.front();
    data->collectEntities.erase(data->collectEntities.begin());
    if (HUD* h = hud()) h->hideTutorialHand();
    data->currentTargetPos = body.position();
    const auto graphics = data->currentTarget->getComponent<GraphicsComponent>();
    data->isTreasureChest =
        graphics && (graphics->name == "TreasureChestNewOpened" || graphics->name == "TreasureChestOpened");
    machine.forceSwitch(moveTowardsState);
    return true;
}

void HeroProcess::finishLevel() {
    Game::levelFinished.emit(data->itemsCollected);
    if (entity != nullptr && entity->system != nullptr) entity->system->removeEntity(*entity);
}
