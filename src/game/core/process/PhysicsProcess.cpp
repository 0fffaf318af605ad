/*
 * Steps the one physics space at a fixed rate and turns its contacts and motions into game
 * effects. Entities bring bodies in through `addEntity` and take them out through `removeEntity`,
 * which keep the per-kind lists in line with the space. Each `run` saves the old poses, steps the
 * world, during which the contact listeners call back through `instance`, and then updates the
 * nail and barrel sounds from the new velocities. What must last between steps, such as old poses,
 * last velocities and the rolling loop, lives in each body's record.
 */
#include "core/process/PhysicsProcess.hpp"

#include <algorithm>
#include <cmath>

#include "Config.hpp"
#include "Main.hpp"
#include "SoundManager.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/TrampolineComponent.hpp"
#include "data/BodyRecord.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "helper/MovieController.hpp"
#include "physics/Body.hpp"
#include "platform/Assets.hpp"
#include "platform/Audio.hpp"
#include "platform/Movie.hpp"
#include "platform/Node.hpp"
#include "platform/Services.hpp"

namespace {

// Keeps the order of the rest; a value that is not in the list changes nothing.
template <class T>
void eraseFirst(std::vector<T>& list, const T& value) {
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) list.erase(it);
}

// Called before a step, this leaves the record one step behind the body, so both ends of the last
// move are known.
void savePose(phys::Body& body) {
    BodyRecord& r = bodyRecord(body);
    const phys::Vec2 p = body.position();
    r.oldX = p.x;
    r.oldY = p.y;
    r.oldRotation = body.angle();
}

// Here a kind of 0 matches nothing, unlike in the listeners, where 0 stands for any body.
bool carries(const phys::Body& body, std::uint32_t kind) {
    return kind != 0 && (body.kinds & kind) != 0;
}

// The pointer is borrowed: it stays valid while the entity holds the component.
BodyComponent* componentOf(Entity& entity) {
    return entity.getComponent<BodyComponent>().get();
}

template <class T>
void file(std::vector<T>& list, T value, bool in) {
    if (in)
        list.push_back(value);
    else
        eraseFirst(list, value);
}

// Puts the body into, or takes it out of, the lists its kind is kept in besides the space.
void fileByKind(PhysicsProcess& process, BodyComponent& bc, bool in) {
    phys::Body* body = bc.body.get();
    switch (bc.type) {
        case ObjectType::Ground:
            file(process.groundBodies, body, in);
            break;
        case ObjectType::Collectible:
            file(process.collectibles, body, in);
            break;
        case ObjectType::MetalNail:
        case ObjectType::WoodenNail:
            file(process.nails, &bc, in);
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
    // Tested apart from the type, so a side barrel can sit in this list and in its type's list as
    // well.
    if (bc.isSideBarrel) file(process.sideBarrels, body, in);
}

const std::string rollingSoundName = "sound/SFX/ZUB2 - Barrel Rotating FX";

void playEffect(const std::string& name) {
    SoundManager::play(name);
}

// The trampoline's clip plays once from where it stands and parks on its first frame.
void playTrampoline(Entity& trampoline) {
    const auto gfx = trampoline.getComponent<GraphicsComponent>();
    if (!gfx || !gfx->mc) return;
    if (auto* clip = dynamic_cast<plat::AnimationSprite*>(gfx->mc->sprite()))
        MovieController::playSpriteOnce(*clip, false);
}

// Clearing the handle makes a second call do nothing and lets `updateBarrels` start a new loop
// later.
void stopRollingSound(phys::Body& body) {
    BodyRecord* record = findBodyRecord(body);
    if (!record || !record->rollingSound) return;
    record->rollingSound->dispose();
    record->rollingSound = nullptr;
}

// The loop comes straight from the pack, past the sound manager, which is why the
// barrel update tests the effects switch itself.
std::shared_ptr<plat::Playback> startRollingSound() {
    // On a null result the record stays without a loop, so `updateBarrels` tries again at each
    // step while the barrel rolls.
    if (!Main::pack || !Main::audio || !Main::pack->hasSound(rollingSoundName)) return nullptr;
    return Main::audio->loop(Main::pack->sound(rollingSoundName), 1);
}

}  // namespace

PhysicsProcess::PhysicsProcess() : StaticProcess(3) {
    instance = this;
    // A kind of 0 would match every body, so the kinds must exist before the listeners.
    if (Config::platformType == 0) Config::initialize();
    // y points down, so positive gravity pulls towards the kill line; one step of 1/30 s adds
    // about 10 to a falling body's speed.
    space = std::make_unique<phys::World>(phys::Vec2{0, 300});
    // The rules are reached through `instance`, so the space never calls a gone process.
    space->addPreContactListener(Config::platformType, 0, [](const phys::PreContact& c) {
        // With no process alive, contacts go ahead as ordinary solid ones.
        return instance ? instance->oneWayHandler(c) : phys::Verdict::Accept;
    });
    space->addBeginListener(phys::ContactKind::Sensor, Config::trampolineType, 0,
                            [](phys::Body& trampoline, phys::Body& other, auto) {
                                if (instance) instance->trampolineHandler(trampoline, other);
                            });
    // The first body may be of any kind; the second needs just one of the three kinds or-ed into
    // the mask.
    space->addBeginListener(
        phys::ContactKind::Collision, 0, Config::platformType | Config::hardBlockType | Config::woodenType,
        [](phys::Body& first, phys::Body& second, std::span<const phys::BegunContact> contacts) {
            if (instance) instance->interactionSoundHandler(first, second, contacts);
        });
}

PhysicsProcess::~PhysicsProcess() {
    // A newer process may already have taken `instance`; the test keeps an older one from clearing
    // it.
    if (instance == this) instance = nullptr;
}

void PhysicsProcess::run() {
    StaticProcess::run();
    if (!simulate) return;
    for (phys::Body* body : dynamicBodies) {
        if (body->position().y > killLine && system) {
            if (BodyRecord* r = findBodyRecord(*body); r && r->entity) system->removeEntity(*r->entity);
        }
        // Must come before the step, or the old pose would equal the new one and the last move
        // would be lost.
        savePose(*body);
    }
    // The step length is fixed, so game speed follows the number of `run` calls and not the time
    // between them.
    space->step(stepSettings);
    nailCreak();
    // With effects off this skips the update but does not silence loops already playing;
    // `stopBarrels` does that.
    if (SoundManager::sfxEnabled) updateBarrels();
}

bool PhysicsProcess::set_simulate(bool on) {
    if (!on && instance)
        for (phys::Body* body : instance->dynamicBodies) savePose(*body);
    // The flag is static and is set even without an instance, so a process made later starts with
    // it.
    simulate = on;
    return on;
}

void PhysicsProcess::addEntity(Entity& arriving) {
    StaticProcess::addEntity(arriving);
    BodyComponent* bc = componentOf(arriving);
    if (!bc || !bc->body) return;
    phys::Body* body = bc->body.get();
    body->setInWorld(true);
    // Static bodies stay out of this list, so they get no pose saving and no kill-line test.
    // Saving the pose on arrival gives the record a valid old pose before the first step.
    if (!body->isStatic()) {
        dynamicBodies.push_back(body);
        savePose(*body);
    }
    fileByKind(*this, *bc, true);
}

void PhysicsProcess::removeEntity(Entity& leaving) {
    StaticProcess::removeEntity(leaving);
    BodyComponent* bc = componentOf(leaving);
    if (!bc || !bc->body) return;
    phys::Body* body = bc->body.get();
    // Old and current pose become equal, so nothing appears to move after the body has left.
    savePose(*body);
    // Nail joints stay in their nail's list with their record; they only leave the space.
    while (!body->joints().empty()) space->removeJoint(*body->joints().front());
    body->setInWorld(false);
    if (!body->isStatic()) eraseFirst(dynamicBodies, body);
    fileByKind(*this, *bc, false);
    // Once the body is off `sideBarrels`, neither `updateBarrels` nor `stopBarrels` reaches its
    // loop, so it has to end here.
    if (bc->isSideBarrel) stopRollingSound(*body);
}

// An awake body at y = 700 is past the kill line at 600 and does not count, so things falling out
// of the level cannot keep it from settling.
bool PhysicsProcess::allSleep() const {
    if (!space) return true;
    for (phys::Body* body : space->awakeBodies())
        if (body->position().y < killLine) return false;
    return true;
}

// The loops come back at the next step if the barrels still roll and effects are on, so a caller
// wanting lasting silence must also stop one of those.
void PhysicsProcess::stopBarrels() {
    for (phys::Body* body : sideBarrels) stopRollingSound(*body);
}

// Makes platforms passable from below. On an incline rising 46.5 over 100, the face normal's y
// part outweighs its x part, so it counts as floor; a vertical side does not and stays solid. A
// contact without an edge normal is accepted.
phys::Verdict PhysicsProcess::oneWayHandler(const phys::PreContact& c) const {
    // The other body lies below a face closer to horizontal than to vertical.
    if (c.normal.y > 0 && c.firstEdgeNormal &&
        std::abs(c.firstEdgeNormal->y) > std::abs(c.firstEdgeNormal->x))
        return phys::Verdict::Ignore;
    return phys::Verdict::Accept;
}

void PhysicsProcess::trampolineHandler(phys::Body& trampoline, phys::Body& other) {
    // Only a body moving down is launched; one rising through the sensor, or moving level, keeps
    // its velocity.
    if (!(other.velocity().y > 0)) return;
    const BodyRecord* record = findBodyRecord(trampoline);
    if (!record || !record->entity) return;
    const auto powers = record->entity->getComponent<TrampolineComponent>();
    if (!powers) return;
    // Replaces the velocity instead of adding to it, so the fall's speed has no effect on the
    // launch. Powers of (0, 300) give (0, -300), which is straight up.
    other.setVelocity({powers->powerX, -powers->powerY});
    playTrampoline(*record->entity);
    playEffect("sound/SFX/ZUB2 - Rebound");
}

void PhysicsProcess::interactionSoundHandler(phys::Body& first, phys::Body& second,
                                             std::span<const phys::BegunContact> contacts) {
    // The moving party's velocity change decides, whichever of the two was loaded first.
    phys::Body& mover = first.isStatic() ? second : first;
    const double mass = mover.mass();
    if (!(mass > 0)) return;
    for (const phys::BegunContact& contact : contacts) {
        // Impulse over mass is the change of speed: an impulse of 700 on a mass of 2 gives 350 and
        // sounds, while 300 gives 150 and stays silent. Gravity's share of about 10 per step is
        // far below the limit.
        if (!(contact.impulseOn(mover).length() / mass > 200)) continue;
        auto either = [&](std::uint32_t kind) { return carries(first, kind) || carries(second, kind); };
        // Platform is tested before wood, so a wooden thing landing on a platform makes the
        // platform's sound.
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
            // The product is negative only when the vertical direction has flipped: from -12 to 14
            // gives -168, and with v = (10, 14) the speed of 17.2 passes the limit of 15. The
            // first visit has no old value and just stores one.
            if (record.oldVelocityY && v.y * *record.oldVelocityY < 0 && v.length() > 15)
                playEffect(Main::uniform() > 0.5 ? "sound/SFX/ZUB2 - Bar Squeek_1"
                                                 : "sound/SFX/ZUB2 - Bar Squeek_2");
            // Stored at once, so a body held by two nails compares with its own new value the
            // second time and creaks once per step.
            record.oldVelocityY = v.y;
        }
    }
}

void PhysicsProcess::updateBarrels() {
    for (phys::Body* body : sideBarrels) {
        // The direction of the turn does not matter, only its speed.
        const double w = std::abs(body->angularVelocity());
        const bool rolls = w > 0.05 && body->rollingImpulse() != 0;  // not while spinning in the air
        BodyRecord& record = bodyRecord(*body);
        if (rolls && !record.rollingSound) {
            record.rollingSound = startRollingSound();  // at volume 1; the rolling volume from the next step
        } else if (!rolls && record.rollingSound) {
            stopRollingSound(*body);
        } else if (rolls) {
            // Maps the turning speed to a volume from 0 to 1.7: w = 1.3 gives 1.25 / 2.5 * 1.7 =
            // 0.85, and from w = 2.55 upwards it stays at 1.7.
            record.rollingSound->volume.set(std::min(w - 0.05, 2.5) / 2.5 * 1.7);
        }
    }
}
