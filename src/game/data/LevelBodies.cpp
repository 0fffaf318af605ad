// The bodies, nails, trampolines and guard pins of a level.
#include <numbers>
#include <stdexcept>
#include <string>

#include "Config.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyData.hpp"
#include "data/BodyRecord.hpp"
#include "data/LevelLoader.hpp"
#include "physics/Body.hpp"
#include "physics/World.hpp"

namespace {

constexpr double degrees = std::numbers::pi / 180;

phys::World& space() {
    // The physics space must exist before any body is made; failing here gives a clear error
    // instead of a null dereference.
    if (!PhysicsProcess::space) throw std::logic_error("level bodies: the physics space has not been made");
    return *PhysicsProcess::space;
}

// Chooses the kind bits that prepareBody adds to a body. The name matters in two cases: opened
// treasure chests count as wooden while other collectibles get no bits, and ground with
// "CastleBlock" anywhere in its name gets the block bit as well as the platform bit.
std::uint32_t callbackKinds(ObjectType type, const std::string& name) {
    switch (type) {
        case ObjectType::Removable:
            return Config::woodenType;
        case ObjectType::Collectible:
            return name == "TreasureChestNewOpened" || name == "TreasureChestOpened" ? Config::woodenType : 0;
        case ObjectType::Ground:
            return name.find("CastleBlock") != std::string::npos
                       ? Config::platformBlockType | Config::platformType
                       : Config::platformType;
        case ObjectType::NonRemovable:
        case ObjectType::Static:
            return Config::hardBlockType;
        case ObjectType::Trampoline:
        case ObjectType::TrampolineAngled:
            return Config::trampolineType;
        case ObjectType::MetalNail:
        case ObjectType::WoodenNail:
        case ObjectType::Guard:
        case ObjectType::Background:
            return 0;
    }
    return 0;
}

phys::ShapeDef sensorOf(const phys::Material& material) {
    return {.material = material, .filter = phys::defaultFilter, .sensor = true};
}

}  // namespace

std::shared_ptr<BodyComponent> LevelLoader::prepareBody(const LayoutItem& item) {
    const ObjectType type = item.type.value_or(ObjectType::Background);
    const bool isStatic = type == ObjectType::Static || type == ObjectType::Ground;
    auto body = space().createBody({.type = isStatic ? phys::BodyType::Static : phys::BodyType::Dynamic,
                                    .position = {item.x, item.y},
                                    .angle = item.rotation * degrees});
    BodyData::fillShapes(*body, item.name, type, item.scaleX.value_or(1), item.scaleY.value_or(1));
    // Adds bits instead of assigning, so bits already on the body are kept.
    body->kinds |= callbackKinds(type, item.name);
    // Taken before the pointer is moved into the component; the body itself stays where it is, so
    // the reference remains valid.
    phys::Body& b = *body;
    auto component = std::make_shared<BodyComponent>(std::move(body));
    // Dynamic bodies are recentred on their centre of mass, and the negated result is kept as the
    // component's offset. This must follow fillShapes, as the centre depends on the shapes. Static
    // bodies keep the item's own origin.
    if (!isStatic) {
        const phys::Vec2 c = b.recenterOnCenterOfMass();
        component->set_offset(-c);
    }
    return component;
}

std::shared_ptr<BodyComponent> LevelLoader::prepareNail(double x, double y) {
    auto body = space().createBody({.type = phys::BodyType::Static, .position = {x, y}, .angle = 0});
    // A sensor square of 30 by 30 units centred on the nail. handleNails works from the nail's
    // position alone, not from this square.
    const std::vector<phys::Vec2> square = {{-15, -15}, {15, -15}, {15, 15}, {-15, 15}};
    body->addPolygon(square, sensorOf(phys::defaultMaterial));
    return std::make_shared<BodyComponent>(std::move(body));
}

std::shared_ptr<BodyComponent> LevelLoader::getTrampolineBody(const LayoutItem& item) {
    const double scaleX = item.scaleX.value_or(1), scaleY = item.scaleY.value_or(1);
    const double sx = std::abs(scaleX), sy = std::abs(scaleY);
    // Width and height use absolute scales, so the corners keep the same winding order on mirrored
    // items. At scale 1 the strip spans x -26..26 and y -16..-6.
    const double left = -26 * sx, top = -16 * scaleY, width = 52 * sx, height = 10 * sy;
    double base = 0;
    // Angled trampolines lean by 30 degrees, and each mirrored axis flips the sign. With scaleX
    // -1, scaleY 1 and rotation 10, the base goes from -30 to 30 and the body stands at 40
    // degrees.
    if (item.type == ObjectType::TrampolineAngled) base = scaleY >= 0 ? -30 : 30;
    if (scaleX < 0) base = -base;
    auto body = space().createBody({.type = phys::BodyType::Static,
                                    .position = {item.x, item.y},
                                    .angle = (base + item.rotation) * degrees});
    const std::vector<phys::Vec2> strip = {
        {left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}};
    body->addPolygon(strip, sensorOf(phys::defaultMaterial));
    body->kinds |= Config::trampolineType;
    return std::make_shared<BodyComponent>(std::move(body));
}

// Pins every dynamic body under a nail's centre to the world, one pivot per body, so two
// overlapping planks get a joint each. It must run once all bodies exist. A nail over nothing
// movable ends up with an empty constraint list.
void LevelLoader::handleNails(const std::vector<BodyComponent*>& nailList) {
    phys::World& world = space();
    for (BodyComponent* nail : nailList) {
        const phys::Vec2 p = nail->body->position();
        std::vector<phys::Body*> held;
        for (const phys::ShapeHit& hit : world.shapesAt(p)) {
            if (hit.body->isStatic() || hit.shape->def.sensor) continue;
            // A body with several shapes under the point is hit several times; without this check
            // it would get several joints from the same nail.
            if (std::find(held.begin(), held.end(), hit.body) == held.end()) held.push_back(hit.body);
        }
        std::vector<std::shared_ptr<phys::Joint>> joints;
        for (phys::Body* body : held) {
            auto joint = world.createPivot(world.worldBody(), p, *body, body->worldToLocal(p));
            // The record leads from a joint back to its nail through a plain pointer, so the nail
            // component must outlive any use of the record.
            joint->userData = std::make_shared<JointRecord>(JointRecord{nail});
            joints.push_back(std::move(joint));
        }
        nail->constraints = std::move(joints);
    }
}

void LevelLoader::pinGuard(BodyComponent& guard) {
    phys::World& world = space();
    // The pivot holds the body's origin in place but would still let it turn, so rotation is
    // locked as well. The caller runs this after prepareBody, whose recentring settles the origin
    // used here.
    guard.body->setFixedRotation(true);
    world.createPivot(world.worldBody(), guard.body->position(), *guard.body, {0, 0});
}
