/*
 * Watches one guard's body for a crushing blow and plays the knock-off. On the first run that
 * finds the crush factor high enough, it marks the guard as hit, draws impact clips at the
 * contacts, takes the body out of the world and throws the picture up and then down; the entity
 * goes when the fall ends. Live processes register in `currentGuards`, which the win test in
 * `GameLogic` reads through `allHit`.
 */
#include "core/process/GuardProcess.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "core/Game.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/GuardComponent.hpp"
#include "core/process/DisplayProcess.hpp"
#include "data/MyLibrary.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "helper/MovieController.hpp"
#include "physics/Body.hpp"
#include "platform/Action.hpp"
#include "platform/Movie.hpp"
#include "platform/Services.hpp"

namespace {

// A clip of the main library at its drawing scale, or null when the library lacks it.
std::shared_ptr<plat::AnimationSprite> makeClip(const std::string& name) {
    if (!Game::library || !Game::library->library.has(name)) return nullptr;
    auto clip = Game::library->library.create(name);
    const auto scale = Game::library->nameToScale.find(name);
    clip->setScale(scale != Game::library->nameToScale.end() ? scale->second : 1);
    clip->pixelSnapping = false;
    return clip;
}

}  // namespace

GuardProcess::GuardProcess(Entity& owner)
    : Process(&owner, 0),
      bodyComponent(owner.getComponent<BodyComponent>()),
      gfx(owner.getComponent<GraphicsComponent>()),
      data(owner.getComponent<GuardComponent>()) {
    currentGuards.push_back(this);
    if (gfx && gfx->mc) {
        // A draw of 0.5 gives the normal speed of 1, and other draws let guards with the same clip
        // drift apart.
        if (auto* idle = dynamic_cast<plat::AnimationSprite*>(gfx->mc->sprite()))
            idle->speed = 0.85 + 0.3 * Main::uniform();
    }
}

GuardProcess::~GuardProcess() {
    std::erase(currentGuards, this);
}

void GuardProcess::clear() {
    Process::clear();
    // Leaves the list now, as the object may live on after the call; the destructor's second erase
    // then finds nothing.
    std::erase(currentGuards, this);
}

bool GuardProcess::allHit() {
    // An empty list counts as all hit, while a process without data holds the result at false.
    return std::all_of(currentGuards.begin(), currentGuards.end(),
                       [](const GuardProcess* g) { return g->data && g->data->wasHit; });
}

void GuardProcess::run() {
    Process::run();
    if (!data || data->wasHit || !bodyComponent || !bodyComponent->body) return;
    const phys::Body& body = *bodyComponent->body;
    if (!crushes(body.crushFactor())) return;
    // The body goes in `leave`, so its speed is read before that.
    const double vx = body.velocity().x;  // as the last physics step left it
    SoundManager::play("sound/SFX/ZUB2 - Guard HIT");
    data->wasHit = true;
    addSmackedEffect();  // while the body still touches what struck it
    leave();
    knockOff(vx);
}

// The body and its pin leave the world; the System drops this process at once, which ends
// the walk of priority 0 for this step.
void GuardProcess::leave() {
    const std::shared_ptr<BodyComponent> body = bodyComponent;
    entity->removeComponent(*body);
}

void GuardProcess::knockOff(double vx) {
    if (!gfx || !gfx->mc) return;
    // Speed 10 gives 7, raised to 9, and speed 20 gives 14, so the rise `h` is 90 and 140 units.
    const double f = std::clamp(0.7 * std::abs(vx), 9.0, 16.0);
    const double h = 10 * f;
    const std::shared_ptr<plat::Sprite> s = changeGraphics();
    if (!s) return;
    // Rise and fall last as long as their distance needs at average speeds of 250 and 450 units
    // per second; a rise of 100 takes 0.4 s.
    const double t1 = h / 250;
    const double t2 = (fallTo - (s->y.get() - h)) / 450;
    const double total = t1 + t2;
    const double tilt = vx > 0 ? 20 : vx < 0 ? -20 : 0;
    // It grows to 1.2 times the size it is drawn at, whatever scale its clip is stored at.
    constexpr double growth = 1.2;

    auto script = std::make_shared<plat::Script>();
    gfx->mc->add(script);
    // Held weakly because the script hangs in the guard's own node, and a strong pointer would
    // keep the entity alive from inside.
    std::weak_ptr<Entity> guard = entity->shared_from_this();
    // The sideways move takes 0.5 s whatever the height, while growth and tilt fill the whole rise
    // and fall.
    script->run(plat::parallel(
        plat::sequence(plat::tweenBy(plat::ref(s, s->y), -h, t1, plat::ease::quadOut),
                       plat::tweenTo(plat::ref(s, s->y), fallTo, t2, plat::ease::quadIn), plat::call([guard] {
                           if (auto e = guard.lock()) completed(*e);
                       })),
        plat::tweenBy(plat::ref(s, s->x), 2 * vx, 0.5, plat::ease::quadOut),
        plat::tweenTo(plat::ref(s, s->scaleX), growth * s->scaleX.get(), total, plat::ease::quadOut),
        plat::tweenTo(plat::ref(s, s->scaleY), growth * s->scaleY.get(), total, plat::ease::quadOut),
        plat::tweenTo(plat::ref(s, s->rotation), tilt, total, plat::ease::quadInOut)));
}

std::shared_ptr<plat::Sprite> GuardProcess::changeGraphics() {
    const std::shared_ptr<plat::Sprite> old = gfx->mc->spritePtr();
    const std::shared_ptr<plat::AnimationSprite> hurt = makeClip(hurtClip);
    if (!hurt) return old;  // a pack without the hurt clip: the idle picture falls instead
    MovieController::playSpriteOnce(*hurt);
    if (old) hurt->setXY(old->x.get(), old->y.get());
    gfx->mc->add(hurt);
    // The fallback above returns earlier, so the idle picture stays in its own layer.
    DisplayProcess::changeLayer(*gfx, "heroLayer");
    return hurt;
}

void GuardProcess::addSmackedEffect() {
    if (!bodyComponent || !bodyComponent->body || !gfx || !gfx->mc) return;
    // Read before `changeGraphics` moves the node to another layer, so the clips appear where the
    // guard stood.
    plat::Node* layer = gfx->mc->parent();
    if (!layer) return;
    for (const phys::ContactInfo& contact : bodyComponent->body->contacts()) {
        // Each solid contact with a non-static body gets its own clip, if its point is known.
        if (contact.sensor || !contact.other || contact.other->isStatic() || !contact.point) continue;
        const std::shared_ptr<plat::AnimationSprite> clip = makeClip(smackClip);
        if (!clip) return;
        clip->setXY(contact.point->x, contact.point->y);
        clip->setRotation(360 * Main::uniform());
        clip->rotation.animateBy(30 - 60 * Main::uniform(), 0.5);
        auto node = plat::Node::make(smackClip);
        node->add(clip);
        plat::AnimationSprite* picture = clip.get();  // the listener lives in the clip's own signal
        std::weak_ptr<plat::Node> weakNode = node;
        clip->looped.connectOnce([picture, weakNode] {
            picture->visible = false;
            if (auto n = weakNode.lock()) n->detach();
        });
        layer->addChild(node);
    }
}

void GuardProcess::completed(Entity& guard) {
    if (guard.system) guard.system->removeEntity(guard);
}
