/*
 * Reads and checks the level table once, then builds a chosen level's entities into a system. Each
 * layer gets a layer entity, and each of its items gets a sprite on a node plus, depending on its
 * type, a physics body, trampoline powers or guard parts. Bodies are linked back to their entities
 * through the record hung on them. Nails are only collected during this pass and are joined to the
 * bodies beneath them afterwards. The physics space and the symbol library must be ready before a
 * level is built.
 */
#include "data/LevelLoader.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "Config.hpp"
#include "Main.hpp"
#include "SoundManager.hpp"
#include "core/Game.hpp"
#include "core/SpriteSyncer.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/GuardComponent.hpp"
#include "core/components/LayerComponent.hpp"
#include "core/components/TrampolineComponent.hpp"
#include "core/process/PhysicsDebugDraw.hpp"
#include "data/BodyData.hpp"
#include "data/BodyOutlines.hpp"
#include "data/BodyRecord.hpp"
#include "data/LevelTable.hpp"
#include "data/MyLibrary.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "physics/Body.hpp"
#include "platform/Action.hpp"
#include "platform/Movie.hpp"
#include "platform/Node.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"

namespace {

// What would otherwise fail half-way through a load, or silently build something else.
void checkItem(const LayoutItem& item, const std::string& where) {
    // Always throws, so the checks below may read an optional value once an earlier line has
    // tested it.
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(where + " (\"" + item.name + "\"): " + what);
    };
    if (!item.type) fail("a level item needs a \"type\"");
    if (!item.scaleX) fail("a level item needs \"scaleX\" and \"scaleY\"");
    if (hasBody(*item.type) && !BodyData::has(item.name))
        fail("the body catalogue has no shapes for this graphic");
    if (item.type == ObjectType::Trampoline || item.type == ObjectType::TrampolineAngled) {
        if (!item.powerY) fail("a trampoline needs \"powerY\"");
        if (item.type == ObjectType::TrampolineAngled && !item.powerX)
            fail("an angled trampoline needs \"powerX\"");
    }
    // A circle cannot be stretched or mirrored, so scales of 1.2 and 1 are refused, and so are -1
    // and -1. Graphics without a body are free of this rule.
    if (isCircleGraphic(item.name) && hasBody(*item.type) &&
        (*item.scaleX != *item.scaleY || *item.scaleX <= 0))
        fail("a round graphic needs equal, positive scales");
}

void addLayer(System& system, const std::string& name, std::int32_t index) {
    auto entity = std::make_shared<Entity>();
    entity->addComponent(std::make_shared<LayerComponent>(name, index));
    system.addEntity(entity);
}

void hangBody(Entity& entity, const std::shared_ptr<BodyComponent>& bc, ObjectType type) {
    // The record holds plain pointers, while the entity shares ownership of the component. This
    // link is how code that only has a physics body, such as the hero's treasure list, finds the
    // entity.
    BodyRecord& record = bodyRecord(*bc->body);
    record.entity = &entity;
    record.bodyComponent = bc.get();
    bc->type = type;
    entity.addComponent(bc);
}

}  // namespace

void LevelLoader::loadLevelTable() {
    // Later calls return at once when the table is already filled.
    if (!levels.empty()) return;
    BodyData::initialize();
    // A level without a file stays an empty layout, so level n keeps index n - 1.
    std::vector<SceneLayout> table;
    for (int n = 1; n <= levelCount; ++n) {
        const std::string_view text = levelText(n);
        if (text.empty()) continue;
        const std::string where = "level table, level " + std::to_string(n);
        // Grows only when a level has text: with texts for levels 1 and 3 the table has three
        // entries and the second is empty. Missing levels at the end add nothing.
        table.resize(static_cast<std::size_t>(n));
        table.back() = readSceneLayout(plat::parseJson(text, where), where);
        checkLayout(table.back(), n);
    }
    levels = std::move(table);
}

// Stricter than loadLevelTable about gaps: an empty layout inside the given table fails here with
// "no layers", whereas the loader skips levels that have no text.
void LevelLoader::checkLevelTable(const std::vector<SceneLayout>& table) {
    for (std::size_t l = 0; l < table.size(); ++l) checkLayout(table[l], static_cast<int>(l + 1));
}

void LevelLoader::checkLayout(const SceneLayout& layout, int levelNumber) {
    BodyData::initialize();
    const std::string level = "level table, level " + std::to_string(levelNumber);
    const auto& layers = layout.layers;
    if (layers.empty()) throw std::runtime_error(level + ": no layers");
    std::size_t items = 0;
    // The limit applies to the whole level, so items are summed over all layers before any single
    // one is checked.
    for (const LayoutLayer& layer : layers) items += layer.items.size();
    if (items > maxItems)
        throw std::runtime_error(level + ": " + std::to_string(items) + " items, more than the " +
                                 std::to_string(maxItems) + " a level may hold");
    for (std::size_t i = 0; i < layers.size(); ++i)
        for (std::size_t k = 0; k < layers[i].items.size(); ++k)
            checkItem(layers[i].items[k],
                      level + ", layer " + std::to_string(i) + ", item " + std::to_string(k + 1));
}

std::string LevelLoader::heldLevels() {
    std::string out;
    const int size = static_cast<int>(levels.size());
    for (int n = 1; n <= size; ++n) {
        if (levels[static_cast<std::size_t>(n - 1)].layers.empty()) continue;
        // last is a level number counted from 1, so levels[last] is the level after it. If levels
        // 1, 2, 3 and 5 are held, the result is "1 to 3, 5 to 5".
        int last = n;
        while (last < size && !levels[static_cast<std::size_t>(last)].layers.empty()) ++last;
        out += (out.empty() ? "" : ", ") + std::to_string(n) + " to " + std::to_string(last);
        n = last;
    }
    return out;
}

void LevelLoader::loadLevel(System& system, int levelNumber) {
    loadLevelTable();
    // The range tests come first so that the index below them is valid. This check and the library
    // check both run before anything is added to the system, so a bad level number leaves it
    // untouched.
    if (levelNumber < 1 || levelNumber > static_cast<int>(levels.size()) ||
        levels[static_cast<std::size_t>(levelNumber - 1)].layers.empty())
        throw std::runtime_error("level table: there is no level " + std::to_string(levelNumber) +
                                 " (it holds levels " + heldLevels() + ")");
    if (!Game::library) throw std::logic_error("level loader: the symbol library is not loaded");
    SoundManager::play("sound/SFX/ZUB2 - Level Change Harp Effect");
    lastLevel = levelNumber;
    const SceneLayout& layout = levels[static_cast<std::size_t>(levelNumber - 1)];
    std::vector<BodyComponent*> nailList;

    for (const LayoutLayer& layer : layout.layers) {
        const std::string layerName = "layer" + std::to_string(layer.index);
        addLayer(system, layerName, layer.index);
        // The item is copied because ground items are rounded below; the table must keep its own
        // values for the next load of the level.
        for (LayoutItem item : layer.items) {
            const ObjectType kind = item.type.value_or(ObjectType::Background);
            std::shared_ptr<plat::Sprite> sprite = Game::library->getGraphics(item.name);
            // The graphic's own x scale is the base for both axes, and the item's scales multiply
            // it. A base of 0.5 with item scales 2 and 1 gives 1 and 0.5.
            const double s = sprite->scaleX.get();
            sprite->pixelSnapping = false;
            sprite->setXY(item.x, item.y);
            sprite->setRotation(item.rotation);
            sprite->setScaleXY(s * item.scaleX.value_or(1), s * item.scaleY.value_or(1));
            auto node = plat::Node::make(item.name);
            node->add(sprite);
            auto entity = std::make_shared<Entity>();
            entity->addComponent(std::make_shared<GraphicsComponent>(node, layerName, item.name));

            switch (kind) {
                case ObjectType::Background:
                    if (auto* torch = dynamic_cast<plat::AnimationSprite*>(sprite.get());
                        torch && item.name == "Torch") {
                        // A random start and speed keep several torches from flickering in step.
                        torch->setPosition(torch->duration() * Main::uniform());
                        torch->speed = 0.9 + 0.3 * Main::uniform();
                    } else {
                        sprite->pixelSnapping = true;
                    }
                    break;
                case ObjectType::Removable:
                case ObjectType::NonRemovable:
                case ObjectType::Collectible:
                case ObjectType::Static:
                case ObjectType::MetalNail:
                case ObjectType::WoodenNail:
                case ObjectType::Ground: {
                    if (kind == ObjectType::Ground) {
                        // Rounded down before the body is made, so picture and body share the same
                        // whole coordinates: 120.7 becomes 120 and -3.2 becomes -4.
                        item.x = std::floor(item.x);
                        item.y = std::floor(item.y);
                        sprite->setXY(item.x, item.y);
                        sprite->pixelSnapping = true;
                    }
                    handleAnim(*sprite, kind, item.name);
                    std::shared_ptr<BodyComponent> bc;
                    if (kind == ObjectType::MetalNail || kind == ObjectType::WoodenNail) {
                        bc = prepareNail(item.x, item.y);
                        // The plain pointer stays usable because hangBody gives the component to
                        // the entity, which the system then takes in.
                        nailList.push_back(bc.get());
                    } else {
                        bc = prepareBody(item);
                        // Only bodies that can move need a syncer on their picture's node; nails,
                        // static items and ground stay where they were placed.
                        if (kind != ObjectType::Static && kind != ObjectType::Ground) {
                            node->add(std::make_shared<SpriteSyncer>(bc));
                            if (item.name == "BarrelSide") bc->isSideBarrel = true;
                        }
                    }
                    hangBody(*entity, bc, kind);
                    break;
                }
                case ObjectType::Guard: {
                    auto bc = prepareBody(item);
                    hangBody(*entity, bc, kind);
                    // Needs the finished body, as it pins the guard at the position prepareBody
                    // left it with.
                    pinGuard(*bc);
                    entity->addComponent(std::make_shared<GuardComponent>());
                    break;
                }
                case ObjectType::Trampoline:
                case ObjectType::TrampolineAngled: {
                    handleAnim(*sprite, kind, item.name);
                    // handleAnim has just stopped the clip on its start; the speed takes effect
                    // once something lets it play.
                    if (auto* clip = dynamic_cast<plat::AnimationSprite*>(sprite.get())) clip->speed = 1.3;
                    auto bc = getTrampolineBody(item);
                    hangBody(*entity, bc, kind);
                    auto powers = std::make_shared<TrampolineComponent>();
                    // A plain trampoline keeps a sideways power of 0 even if its item carries one.
                    // A power that cannot be parsed also counts as 0.
                    powers->powerX = 0;
                    powers->powerY = parsePower(item.powerY.value_or("")).value_or(0);
                    if (kind == ObjectType::TrampolineAngled)
                        powers->powerX = parsePower(item.powerX.value_or("")).value_or(0);
                    entity->addComponent(powers);
                    break;
                }
            }
            system.addEntity(entity);
        }
    }
    // Runs after all layers, since a nail may hold bodies that come later in the layout than the
    // nail itself.
    handleNails(nailList);
    // The hero's graphics component asks for this layer by the same name. A level with 4 layers
    // gives it index 5.
    addLayer(system, "heroLayer", static_cast<std::int32_t>(layout.layers.size()) + 1);
    if (Config::debugPhysics) system.addEntity(PhysicsDebugDraw::makeEntity());
}

// Leaves plain sprites alone. Unopened collectibles play one loop at a time with random rests
// between, and every other clip is stopped at its start.
void LevelLoader::handleAnim(plat::Sprite& sprite, ObjectType kind, const std::string& name) {
    auto* clip = dynamic_cast<plat::AnimationSprite*>(&sprite);
    if (!clip) return;
    if (kind == ObjectType::Collectible && name != "TreasureChestNewOpened" &&
        name != "TreasureChestOpened") {
        if (plat::Node* node = clip->owner()) {
            // The connection is kept with the node because the callback holds a plain pointer to
            // the clip. Each finished loop calls randomDelay again, which rewinds the clip and
            // starts the next rest.
            plat::ConnectionKeeper::of(*node).keep(
                clip->looped.connect([clip] { randomDelay(*clip, 5, 10); }));
        }
        // The first rest has no minimum, so the treasures of a level do not all start together.
        randomDelay(*clip, 0, 15);
        return;
    }
    clip->setPosition(0);
    clip->paused = true;
}

void LevelLoader::randomDelay(plat::AnimationSprite& mc, double minimum, double range) {
    // Rewinding and pausing come before the owner check, so a clip without a node simply stays
    // stopped, as there is nothing to run the wait on.
    mc.setPosition(0);
    mc.paused = true;
    plat::Node* node = mc.owner();
    if (!node) return;
    // The wait is the minimum plus a random share of the range: with 5 and 10, a draw of 0.5 waits
    // 10.
    const double wait = minimum + Main::uniform() * range;
    plat::AnimationSprite* clip = &mc;  // the runner lives on the clip's node and goes with it
    plat::Script::of(*node).run(
        plat::sequence(plat::delay(wait), plat::call([clip] { clip->paused = false; })));
}
