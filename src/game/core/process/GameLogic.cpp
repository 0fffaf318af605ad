/*
 * Runs the phase in which the player frees the treasure by tapping. A press is turned into a scene
 * point, the bodies under it are collected, and wooden nails or one removable object leave the
 * world with their joints. Once the guards are hit, each run checks the treasure for a path of
 * contacts to the ground; when that holds and the world sleeps or the wait runs out, physics stops
 * and the hero's entity replaces this one. The component's `lastClick` and `timeFinished` carry
 * the hint and win timers between runs.
 */
#include "core/process/GameLogic.hpp"

#include <algorithm>
#include <cmath>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "core/Game.hpp"
#include "core/SpriteSyncer.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/HeroComponent.hpp"
#include "core/process/DisplayProcess.hpp"
#include "core/process/GuardProcess.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyRecord.hpp"
#include "data/HeroData.hpp"
#include "data/LevelLoader.hpp"
#include "data/PointHelp.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "gui/HUD.hpp"
#include "physics/Body.hpp"
#include "physics/Joint.hpp"
#include "physics/World.hpp"
#include "platform/Engine.hpp"
#include "platform/Movie.hpp"
#include "platform/Sprite.hpp"

namespace {

double clockTime() {
    return Main::engine ? Main::engine->time() : 0;
}

void requestRemoval(Entity& entity) {
    if (entity.system) entity.system->removeEntity(entity);
}

// The item's clip plays once from where it stands, holds its last frame, and then the entity
// goes. A still picture goes at once.
void playOutAndRemove(Entity& entity) {
    const auto gfx = entity.getComponent<GraphicsComponent>();
    auto* clip = gfx && gfx->mc ? dynamic_cast<plat::AnimationSprite*>(gfx->mc->sprite()) : nullptr;
    if (!clip) {
        requestRemoval(entity);
        return;
    }
    // A strong pointer here would close a ring from entity to node to clip to listener, and the
    // entity would stay alive if the clip never looped.
    std::weak_ptr<Entity> weak = entity.shared_from_this();
    clip->paused = false;
    clip->looped.connectOnce([clip, weak] {  // the listener lives in the clip's own signal
        clip->setPosition(clip->duration());
        clip->paused = true;
        if (auto e = weak.lock()) requestRemoval(*e);
    });
}

Entity* entityOf(const phys::Body& body) {
    const BodyRecord* record = findBodyRecord(body);
    return record ? record->entity : nullptr;
}

bool isKind(const phys::Body& body, ObjectType kind) {
    const BodyRecord* record = findBodyRecord(body);
    return record && record->bodyComponent && record->bodyComponent->type == kind;
}

// A nail that holds nothing any more leaves the world; a metal one vanishes at once, a wooden
// one after its clip.
void dropNail(BodyComponent& nail) {
    Entity* entity = nail.body ? entityOf(*nail.body) : nullptr;
    if (!entity) return;
    // Removal can drop the last owners of the entity and of `nail`, so the entity is held and the
    // type copied first.
    const std::shared_ptr<Entity> hold = entity->shared_from_this();
    const ObjectType type = nail.type;
    // Without its body component a wooden nail can no longer be tapped while its clip plays out.
    if (const auto held = entity->getComponent<BodyComponent>(); held.get() == &nail)
        entity->removeComponent(*held);
    if (type == ObjectType::MetalNail) {
        requestRemoval(*entity);
    } else {
        playOutAndRemove(*entity);
    }
}

}  // namespace

GameLogic::GameLogic(Entity& owner) : Process(&owner, 1), data(owner.getComponent<GameLogicComponent>()) {
    if (!data) return;
    if (Main::engine) {
        data->pointerDownConnection =
            Main::engine->pointer().down.connect([this](plat::PointerEvent& event) { pointerDown(event); });
    }
    data->lastClick = clockTime();
}

GameLogic::~GameLogic() {
    if (data) data->pointerDownConnection.cut();
}

void GameLogic::clear() {
    Process::clear();
    if (data) data->pointerDownConnection.dispose();
}

phys::Vec2 GameLogic::toScene(double x, double y) {
    double viewX = 0, viewY = 0, scale = 1;
    if (Main::viewSprite) {
        viewX = Main::viewSprite->x.get();
        viewY = Main::viewSprite->y.get();
        scale = Main::viewSprite->scaleX.get();
    }
    // With the view at x 100 and scale 2, a press at x 300 gives scene x 100.
    return {(x - viewX) / scale, (y - viewY) / scale + DisplayProcess::yOffset};
}

void GameLogic::pointerDown(const plat::PointerEvent& event) {
    if (!PhysicsProcess::simulate || !PhysicsProcess::space) return;
    const phys::Vec2 p = toScene(event.x, event.y);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;  // a view of no size
    PointHelp::x = p.x;
    PointHelp::y = p.y;

    // Owning pointers keep each entity and body component alive while removals run further down
    // the list.
    struct Hit {
        std::shared_ptr<Entity> entity;
        std::shared_ptr<BodyComponent> body;
    };
    std::vector<Hit> hits;
    for (phys::Body* body : PhysicsProcess::space->bodiesAt(p)) {
        const BodyRecord* record = findBodyRecord(*body);
        if (!record || !record->entity) continue;
        auto component = record->entity->getComponent<BodyComponent>();
        if (component && component.get() == record->bodyComponent)
            hits.push_back({record->entity->shared_from_this(), component});
    }
    // False once an earlier removal in this same press has taken the body component away.
    auto stillIn = [](const Hit& hit) { return hit.entity->getComponent<BodyComponent>() == hit.body; };

    bool blocked = false, removed = false;
    // Nails go first and shield what lies under them: a nail of either kind sets `blocked`, so a
    // removable object at the same point stays. A metal nail alone does nothing more, and the
    // press then counts as no removal.
    for (const Hit& hit : hits) {
        if (hit.body->type == ObjectType::MetalNail) blocked = true;
        if (hit.body->type == ObjectType::WoodenNail) {
            if (stillIn(hit)) removeJoint(*hit.body);
            blocked = removed = true;
        }
    }
    if (!blocked) {
        for (const Hit& hit : hits) {
            if (hit.body->type != ObjectType::Removable || !stillIn(hit)) continue;
            removeJointsFromBody(*hit.body->body);
            hit.entity->removeComponent(*hit.body);
            playOutAndRemove(*hit.entity);
            removed = true;
            // One press takes at most one object, the first that `bodiesAt` lists.
            break;
        }
    }
    if (!removed) return;
    if (data) data->lastClick = clockTime();
    if (Game::instance && Game::instance->hud) Game::instance->hud->hideTutorialHand();
    SoundManager::play("sound/SFX/ZUB2 - TAP SCREEN");
    SoundManager::play("sound/SFX/ZUB2 - Object Disappear");
}

void GameLogic::removeJointsFromBody(phys::Body& body) {
    if (body.joints().empty()) return;
    const std::vector<phys::Joint*> joints = body.joints();  // dropping nails must not touch the walk
    std::vector<std::shared_ptr<phys::Joint>> kept;
    for (phys::Joint* joint : joints) {
        const JointRecord* record = findJointRecord(*joint);
        if (!record || !record->nailComponent) continue;  // not a nail's joint
        BodyComponent& nail = *record->nailComponent;
        auto it = std::find_if(nail.constraints.begin(), nail.constraints.end(),
                               [joint](const auto& j) { return j.get() == joint; });
        if (it == nail.constraints.end()) continue;
        // Held past the erase, since the nail may own the last reference and the joint is still
        // needed for its removal below.
        kept.push_back(*it);
        nail.constraints.erase(it);
        if (nail.constraints.empty()) dropNail(nail);
    }
    for (const auto& joint : kept)
        if (joint->inWorld()) PhysicsProcess::space->removeJoint(*joint);
}

void GameLogic::removeJoint(BodyComponent& nail) {
    for (const auto& joint : nail.constraints)
        if (joint && joint->inWorld()) PhysicsProcess::space->removeJoint(*joint);
    nail.constraints.clear();
    dropNail(nail);
}

void GameLogic::run() {
    Process::run();
    if (!Game::get_running() || !data) return;
    // True as well for a level without guards, so there the treasure alone decides.
    if (GuardProcess::allHit()) {
        if (!allCollectiblesOnGround()) {
            // Losing contact restarts the wait: held from 10 s, lost at 12 s and regained at 13 s,
            // the limit falls after 16 s rather than 13 s.
            data->timeFinished = -1;
        } else {
            const double now = clockTime();
            if (data->timeFinished == -1) data->timeFinished = now;
            const bool settled = PhysicsProcess::instance && PhysicsProcess::instance->allSleep();
            if (settled || now - data->timeFinished > winDelay) handOver();
        }
    }
    showHint();
}

void GameLogic::handOver() {
    // Stopping the simulation first also makes `pointerDown` ignore further presses.
    PhysicsProcess::set_simulate(false);
    // Fetched before the removal, after which the entity may no longer name its system.
    System* system = Game::system ? Game::system : entity->system;
    system->removeEntity(*entity);
    const std::shared_ptr<Entity> hero = HeroData::getHeroEntity();
    if (const auto heroData = hero->getComponent<HeroComponent>()) {
        for (const auto& item : heroData->collectEntities) {
            const auto gfx = item ? item->getComponent<GraphicsComponent>() : nullptr;
            if (!gfx || !gfx->mc) continue;
            if (auto* syncer = gfx->mc->get<SpriteSyncer>()) gfx->mc->remove(*syncer);
        }
    }
    system->addEntity(hero);
}

void GameLogic::showHint() {
    if (LevelLoader::lastLevel != 1 || !Game::instance || !Game::instance->hud) return;
    HUD& hud = *Game::instance->hud;
    if (hud.tutorialHandShown || !(clockTime() - data->lastClick > hintDelay)) return;
    if (const phys::Body* target = hintTarget()) {
        const phys::Vec2 c = target->worldCenterOfMass();
        hud.showTutorialHand(c.x, c.y);
    }
}

phys::Body* GameLogic::hintTarget() {
    if (!PhysicsProcess::instance) return nullptr;
    phys::Body* choice = nullptr;
    for (phys::Body* body : PhysicsProcess::instance->collectibles) {
        if (body->joints().empty()) continue;  // no longer pinned
        if (!choice || body->position().x < choice->position().x) choice = body;
    }
    return choice;
}

bool GameLogic::allCollectiblesOnGround() {
    const PhysicsProcess* physics = PhysicsProcess::instance;
    if (!physics) return true;
    BodySet onGround;
    for (const phys::Body* ground : physics->groundBodies)
        for (phys::Body* body : ground->touchingBodies()) onGround.insert(body);
    // The frontier is a copy because the search inserts into `onGround`, which could invalidate a
    // walk over the set.
    const std::vector<phys::Body*> frontier(onGround.begin(), onGround.end());
    findTouchingCollectibles(onGround, frontier);
    const auto treasure = std::count_if(onGround.begin(), onGround.end(), [](const phys::Body* body) {
        return isKind(*body, ObjectType::Collectible);
    });
    // The set counts a body once even if it touches two grounds, and zero treasure matches zero.
    return static_cast<std::size_t>(treasure) == physics->collectibles.size();
}

// Spreads support through treasure alone: with coin A on the ground and coin B on A, A is in the
// set at the start and its contacts add B. A coin lying on a removable object is not reached
// through that object.
void GameLogic::findTouchingCollectibles(BodySet& result, const std::vector<phys::Body*>& frontier) {
    for (const phys::Body* body : frontier) {
        if (!isKind(*body, ObjectType::Collectible)) continue;
        const std::vector<phys::Body*> touching = body->touchingBodies();
        bool grew = false;
        // The insert stands left of `||` so that it runs for each body even after `grew` is true.
        for (phys::Body* other : touching) grew = result.insert(other).second || grew;
        // Recursion needs at least one new body, so it ends even when two items touch each other.
        if (grew) findTouchingCollectibles(result, touching);
    }
}
