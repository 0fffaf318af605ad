/*
 * Builds the hero's entity and turns the level's ground bodies into a list of walkable platforms.
 * Each ground body first becomes one platform, platforms whose ends meet are joined together with
 * their slopes, and flat ones lying a castle block apart are then folded or trimmed. The hero's
 * treasure list comes from the physics process's collectibles, reached through the records hung on
 * their bodies, so the level must be loaded before the hero is made. Sorting by x comes last,
 * because folding reorders the list by height and the height lookup walks slopes from left to
 * right.
 */
#include "data/HeroData.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/components/GraphicsComponent.hpp"
#include "core/components/HeroComponent.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyRecord.hpp"
#include "entity/Entity.hpp"
#include "helper/MovieController.hpp"
#include "physics/Body.hpp"
#include "platform/Node.hpp"

namespace {

// Keeps uphill and downhill slopes apart: joining the two sides of a ridge would replace them with
// one straight line and lose the peak.
bool sameWay(const Slope& a, const Slope& b) {
    return a.risesToRight() == b.risesToRight();
}

// A trim that moves nothing does not count as a change, so the fold always ends.
bool samePlatform(const Platform& a, const Platform& b) {
    return a.startPoint == b.startPoint && a.endPoint == b.endPoint;
}

}  // namespace

bool HeroData::touches(phys::Vec2 a, phys::Vec2 b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    // Compares squares, so no root is needed. An offset of (2, 0) gives 4 and touches, while (2,
    // 1) gives 5 and does not.
    return dx * dx + dy * dy < 5;
}

Platform HeroData::getPlatformFromBody(const phys::Body& body) {
    // The starting corners lie far outside on purpose: the first polygon corner replaces both, and
    // a body with no polygon keeps start x 10000 above end x -10000, which calculatePlatformData
    // uses to drop it.
    phys::Vec2 s{10000, 10000};
    phys::Vec2 e{-10000, 10000};
    for (const auto& shape : body.shapes()) {
        if (shape->kind != phys::Shape::Kind::Polygon) continue;
        for (const phys::Vec2 v : body.worldPoints(*shape)) {
            // y grows downwards, so the smaller y is the higher corner. Corners within 1 unit in x
            // count as the same side, where the higher one wins; otherwise the one further out
            // wins.
            if (s.x - v.x > 1 || (s.x - v.x > -1 && v.y < s.y)) s = v;
            if (e.x - v.x < -1 || (e.x - v.x < 1 && v.y < e.y)) e = v;
        }
    }
    Platform platform{s, e, {}};
    // A height difference of up to 5 units still gives no slope. A body made of more than one
    // shape marks its slope as angled, which findPlatY later uses for chests.
    if (std::abs(s.y - e.y) > 5) platform.slopes.push_back({s, body.shapes().size() > 1, e});
    return platform;
}

void HeroData::calculatePlatformData(HeroComponent& hero) {
    hero.platforms.clear();
    if (PhysicsProcess::instance != nullptr) {
        for (const phys::Body* body : PhysicsProcess::instance->groundBodies) {
            Platform platform = getPlatformFromBody(*body);
            // A body without polygon corners has no top edge to walk on.
            if (platform.startPoint.x <= platform.endPoint.x) hero.platforms.push_back(std::move(platform));
        }
    }
    auto& list = hero.platforms;
    std::size_t i = 0;
    while (i + 1 < list.size()) {
        bool changed = false;
        std::size_t j = i + 1;
        while (j < list.size()) {
            Platform& a = list[i];
            const Platform& b = list[j];
            bool joined = false;
            // Both directions are tried because the ground bodies come in no left-to-right order.
            // The joined platform takes over the far end of the other one.
            if (touches(a.endPoint, b.startPoint)) {
                a.endPoint = b.endPoint;
                joined = true;
            } else if (touches(a.startPoint, b.endPoint)) {
                a.startPoint = b.startPoint;
                joined = true;
            }
            if (joined) {
                // The slopes must be merged before the erase, which invalidates the reference b.
                mergeSlopes(a.slopes, b.slopes);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
                changed = true;
            } else {
                ++j;
            }
        }
        // After a join, platform i is scanned again from i + 1, since its new end may touch a
        // platform already passed over. Each change removes one entry, so the loop ends.
        if (!changed) ++i;
    }
}

void HeroData::mergeSlopes(std::vector<Slope>& target, const std::vector<Slope>& source) {
    if (target.empty()) {
        for (const Slope& s : source) target.push_back(s.copy());
        return;
    }
    // Only slopes held at the start are compared. Unmatched ones wait in their own list, so source
    // slopes are not joined to each other and the target does not grow during the scan.
    const std::size_t held = target.size();
    std::vector<Slope> unmatched;
    for (const Slope& s : source) {
        bool extended = false;
        for (std::size_t k = 0; k < held; ++k) {
            Slope& t = target[k];
            if (!sameWay(t, s)) continue;
            if (touches(t.endPoint, s.startPoint)) {
                t.endPoint = s.endPoint;
                extended = true;
            } else if (touches(t.startPoint, s.endPoint)) {
                t.startPoint = s.startPoint;
                extended = true;
            }
        }
        if (!extended) unmatched.push_back(s.copy());
    }
    target.insert(target.end(), unmatched.begin(), unmatched.end());
}

void HeroData::mergeCastleBlocks(std::vector<Platform>& platforms) {
    // Larger y is lower on screen, so lower platforms come first and the candidates above them
    // follow at higher indices.
    std::stable_sort(platforms.begin(), platforms.end(),
                     [](const Platform& a, const Platform& b) { return a.startPoint.y > b.startPoint.y; });
    std::size_t i = 0;
    std::size_t repeats = 0;  // passes repeated for the same i
    while (i + 1 < platforms.size()) {
        if (!platforms[i].isFlat()) {
            ++i;
            continue;
        }
        bool changed = false;
        std::size_t j = i + 1;
        while (j < platforms.size()) {
            const Platform before = platforms[i];
            const int r = tryCastleBlockMerge(platforms[i], platforms[j]);
            if (r == 1) {
                platforms.erase(platforms.begin() + static_cast<std::ptrdiff_t>(j));
                changed = true;
            } else {
                // A trim can report -1 again without moving anything. With lower 200..400 and
                // upper 200..220, the first trim moves the start to 220; the next still sees
                // starts only 20 apart and sets 220 again.
                if (r == -1 && !samePlatform(before, platforms[i])) changed = true;
                ++j;
            }
        }
        // Trims by narrow upper platforms could take turns for ever; every real fold or trim
        // of ground pieces settles well within this many passes.
        if (changed && ++repeats <= 2 * platforms.size() + 2) continue;
        repeats = 0;
        ++i;
    }
}

int HeroData::tryCastleBlockMerge(Platform& lower, Platform& upper) {
    if (!upper.isFlat()) return 0;
    const double dy = lower.startPoint.y - upper.startPoint.y;
    // One block up means a height difference strictly between 48 and 52, so y 300 over y 250
    // qualifies.
    if (!(dy > 48 && dy < 52)) return 0;
    const double ds = lower.startPoint.x - upper.startPoint.x;
    const double de = lower.endPoint.x - upper.endPoint.x;
    // The upper platform covers the lower one when it leaves less than 30 units bare at either
    // end. Lower 100..300 under upper 110..290 gives ds -10 and de 10, so lower takes over the
    // upper ends and height, and can then fold with the next block up.
    if (ds > -30 && de < 30) {
        lower.startPoint = upper.startPoint;
        lower.endPoint = upper.endPoint;
        return 1;
    }
    // The starts match but the upper platform stops short, so only the part to its right stays
    // walkable: lower 100..400 under upper 100..200 becomes 200..400. The next case mirrors this
    // at the right end.
    if (std::abs(ds) < 30) {
        lower.startPoint.x = upper.endPoint.x;
        return -1;
    }
    if (std::abs(de) < 30) {
        lower.endPoint.x = upper.startPoint.x;
        return -1;
    }
    // Here the upper platform stands inside the lower one with at least 30 units bare on both
    // sides, as 200..300 does over 100..400. That would need two lower platforms, which one trim
    // cannot give.
    if (ds < 0 && de > 0) throw std::runtime_error("Need to create new platform - not supported");
    return 0;
}

double HeroData::chestCorrection(double t) {
    double u = (t - 0.5) * 2;
    // For t from 0 to 0.4 this is a tent: 0 at t = 0 and its peak of 9 at t = 0.25. Beyond that
    // the correction falls evenly from 6 to 0 at t = 1.
    if (u < -0.2) return 9 * (1 - std::abs(-u - 0.5) * 2);
    u = (u + 0.2) / 1.2;
    return 6 * (1 - u);
}

double HeroData::findPlatY(const Platform& platform, double x, bool forChest) {
    if (platform.startPoint.x > x) return platform.startPoint.y;
    if (platform.endPoint.x < x) return platform.endPoint.y;
    if (platform.isFlat()) return platform.startPoint.y;
    // h is the height of the level stretch before the next slope, so the slopes must be sorted by
    // start x. With a slope from (100, 300) to (200, 250), x = 150 gives 275 and x = 250 gives
    // 250.
    double h = platform.startPoint.y;
    for (const Slope& slope : platform.slopes) {
        if (slope.startPoint.x >= x) return h;
        if (slope.endPoint.x <= x) {
            h = slope.endPoint.y;
            continue;
        }
        // Reached only when x lies strictly between the slope's ends, so the divisor is above
        // zero.
        const double t = (x - slope.startPoint.x) / (slope.endPoint.x - slope.startPoint.x);
        double y = slope.startPoint.y + (slope.endPoint.y - slope.startPoint.y) * t;
        if (slope.isAngledSlope && forChest) y += chestCorrection(t);
        return y;
    }
    return h;
}

std::shared_ptr<Entity> HeroData::getHeroEntity() {
    auto entity = std::make_shared<Entity>();
    auto hero = std::make_shared<HeroComponent>();
    entity->addComponent(hero);

    auto node = plat::Node::make("hero");
    auto controller = std::make_shared<MovieController>(clips, "ArcherIdle");
    controller->offsetY = -78;
    node->add(controller);
    entity->addComponent(std::make_shared<GraphicsComponent>(node, "heroLayer", ""));

    if (PhysicsProcess::instance != nullptr) {
        auto& treasure = PhysicsProcess::instance->collectibles;
        // Items less than a unit apart may come in either order; exact x order is one of them.
        std::stable_sort(treasure.begin(), treasure.end(), [](const phys::Body* a, const phys::Body* b) {
            return a->worldCenterOfMass().x < b->worldCenterOfMass().x;
        });
        for (const phys::Body* body : treasure) {
            const BodyRecord* record = findBodyRecord(*body);
            // Bodies without a record or an entity are left out. The list shares ownership of the
            // entities, so a treasure stays alive while the hero still refers to it.
            if (record != nullptr && record->entity != nullptr)
                hero->collectEntities.push_back(record->entity->shared_from_this());
        }
    }

    calculatePlatformData(*hero);
    mergeCastleBlocks(hero->platforms);
    if (hero->platforms.empty()) throw std::runtime_error("hero: the level has no ground to walk on");
    auto byStartX = [](const auto& a, const auto& b) { return a.startPoint.x < b.startPoint.x; };
    // Needed after mergeCastleBlocks, which leaves the platforms in height order, and after the
    // joins, which append slopes in any order.
    std::stable_sort(hero->platforms.begin(), hero->platforms.end(), byStartX);
    for (Platform& p : hero->platforms) std::stable_sort(p.slopes.begin(), p.slopes.end(), byStartX);
    return entity;
}
