#include "core/process/PhysicsProcess.hpp"

#include <algorithm>
#include <cmath>

#include "Config.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/TrampolineComponent.hpp"
#include "data/BodyRecord.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "physics/Body.hpp"

namespace {

template <class T>
void eraseFirst(std::vector<T>& list, const T& value) {
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) list.erase(it);
}

void savePose(phys::Body& body) {
    BodyRecord& r = bodyRecord(body);
    const phys::Vec2 p = body.position();
    r.oldX = p.x;
    r.oldY = p.y;
    r.oldRotation = body.angle();
}

bool carries(const phys::Body& body, std::uint32_t kind) {
    return kind != 0 && (body.kinds & kind) != 0;
}

BodyComponent* componentOf(Entity& entity) {
    return entity.getComponent<BodyComponent>().get();
}

// WIP seams until the sound manager lands.
bool effectsOn() {
    return false;
}
void playEffect(std::string_view) {}
double uniform() {
    return 0;
}
void playTrampoline(Entity&) {}
void stopRollingSound(phys::Body&) {}

}  // namespace

PhysicsProcess::PhysicsProcess() : StaticProcess(3) {
    instance = this;
    space = std::make_unique<phys::World>(phys::Vec2{0, 300});
    // The rules are reached through `instance`, so the space never calls a gone process.
    space->addPreContactListener(Config::platformType, 0, [](const phys::PreContact& c) {
        return instance ? instance->oneWayHandler(c) : phys::Verdict::Accept;
    });
    space->addBeginListener(phys::ContactKind::Sensor, Config::trampolineType, 0,
                            [](phys::Body& trampoline, phys::Body& other, auto) {
                                if (instance) instance->trampolineHandler(trampoline, other);
                            });
    space->addBeginListener(
        phys::ContactKind::Collision, 0, Config::platformType | Config::hardBlockType | Config::woodenType,
        [](phys::Body& first, phys::Body& second, std::span<const phys::BegunContact> contacts) {
            if (instance) instance->interactionSoundHandler(first, second, contacts);
        });
}

PhysicsProcess::~PhysicsProcess() {
    if (instance == this) instance = nullptr;
}

void PhysicsProcess::run() {
    StaticProcess::run();
    if (!simulate) return;
    for (phys::Body* body : dynamicBodies) {
        if (body->position().y > killLine && system) {
            if (BodyRecord* r = findBodyRecord(*body); r && r->entity) system->removeEntity(*r->entity);
        }
        savePose(*body);
    }
    space->step(stepSettings);
    nailCreak();
    if (effectsOn()) updateBarrels();
}

bool PhysicsProcess::set_simulate(bool on) {
    if (!on && instance)
        for (phys::Body* body : instance->dynamicBodies) savePose(*body);
    simulate = on;
    return on;
}

void PhysicsProcess::addEntity(Entity& entity) {
    StaticProcess::addEntity(entity);
    BodyComponent* bc = componentOf(entity);
    if (!bc || !bc->body) return;
    phys::Body* body = bc->body.get();
    body->setInWorld(true);
    if (!body->isStatic()) {
        dynamicBodies.push_back(body);
        savePose(*body);
    }
    switch (bc->type) {
        case ObjectType::Ground:
            groundBodies.push_back(body);
            break;
        case ObjectType::Collectible:
            collectibles.push_back(body);
            break;
        case ObjectType::MetalNail:
        case ObjectType::WoodenNail:
            nails.push_back(bc);
            break;
        case ObjectType::Removable:
        case ObjectType::NonRemovable:
        case ObjectType::Static:
        case ObjectType::Guard:
        case ObjectType::Background:
        case ObjectType::Trampoline:
        case ObjectType::TrampolineAngled:
            break;
    }
    if (bc->isSideBarrel) sideBarrels.push_back(body);
}

void PhysicsProcess::removeEntity(Entity& entity) {
    StaticProcess::removeEntity(entity);
    BodyComponent* bc = componentOf(entity);
    if (!bc || !bc->body) return;
    phys::Body* body = bc->body.get();
    savePose(*body);
    // Nail joints stay in their nail's list with their record; they only leave the space.
    while (!body->joints().empty()) space->removeJoint(*body->joints().front());
    body->setInWorld(false);
    if (!body->isStatic()) eraseFirst(dynamicBodies, body);
    switch (bc->type) {
        case ObjectType::Ground:
            eraseFirst(groundBodies, body);
            break;
        case ObjectType::Collectible:
            eraseFirst(collectibles, body);
            break;
        case ObjectType::MetalNail:
        case ObjectType::WoodenNail:
            eraseFirst(nails, bc);
            break;
        case ObjectType::Removable:
        case ObjectType::NonRemovable:
        case ObjectType::Static:
        case ObjectType::Guard:
        case ObjectType::Background:
        case ObjectType::Trampoline:
        case ObjectType::TrampolineAngled:
            break;
    }
    if (bc->isSideBarrel) {
        eraseFirst(sideBarrels, body);
        stopRollingSound(*body);
    }
}

bool PhysicsProcess::allSleep() const {
    if (!space) return true;
    for (phys::Body* body : space->awakeBodies())
        if (body->position().y < killLine) return false;
    return true;
}

void PhysicsProcess::stopBarrels() {
    for (phys::Body* body : sideBarrels) stopRollingSound(*body);
}

phys::Verdict PhysicsProcess::oneWayHandler(const phys::PreContact& c) const {
    // The other body lies below a face closer to horizontal than to vertical.
    if (c.normal.y > 0 && c.firstEdgeNormal &&
        std::abs(c.firstEdgeNormal->y) > std::abs(c.firstEdgeNormal->x))
        return phys::Verdict::Ignore;
    return phys::Verdict::Accept;
}

void PhysicsProcess::trampolineHandler(phys::Body& trampoline, phys::Body& other) {
    if (!(other.velocity().y > 0)) return;
    const BodyRecord* record = findBodyRecord(trampoline);
    if (!record || !record->entity) return;
    const auto powers = record->entity->getComponent<TrampolineComponent>();
    if (!powers) return;
    other.setVelocity({powers->powerX, -powers->powerY});
    playTrampoline(*record->entity);
    playEffect("sound/SFX/ZUB2 - Rebound");
}

void PhysicsProcess::interactionSoundHandler(phys::Body& first, phys::Body& second,
                                             std::span<const phys::BegunContact> contacts) {
    const double mass = first.mass();
    if (!(mass > 0)) return;
    for (const phys::BegunContact& contact : contacts) {
        if (!(contact.impulseOn(first).length() / mass > 200)) continue;
        auto either = [&](std::uint32_t kind) { return carries(first, kind) || carries(second, kind); };
        if (either(Config::platformType))
            playEffect(either(Config::platformBlockType) ? "sound/SFX/ZUB2 - Surface HARD"
                                                         : "sound/SFX/ZUB2 - Surface GRASS");
        else if (either(Config::woodenType))
            playEffect("sound/SFX/ZUB2 - Surface WOOD");
        else if (either(Config::hardBlockType))
            playEffect("sound/SFX/ZUB2 - Surface HARD");
    }
}

void PhysicsProcess::nailCreak() {
    for (BodyComponent* nail : nails) {
        for (const auto& joint : nail->constraints) {
            // A joint out of the space holds a body out of it too, which no longer moves.
            if (!joint->inWorld() || !joint->bodyB()) continue;
            phys::Body& held = *joint->bodyB();
            const phys::Vec2 v = held.velocity();
            BodyRecord& record = bodyRecord(held);
            if (record.oldVelocityY && v.y * *record.oldVelocityY < 0 && v.length() > 15)
                playEffect(uniform() > 0.5 ? "sound/SFX/ZUB2 - Bar Squeek_1"
                                           : "sound/SFX/ZUB2 - Bar Squeek_2");
            record.oldVelocityY = v.y;
        }
    }
}

void PhysicsProcess::updateBarrels() {}
