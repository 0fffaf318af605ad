#pragma once
// The hero's set-up at the hand-over and the walkable platform map of a level.

#include <memory>
#include <string>
#include <vector>

#include "core/components/Platform.hpp"

class Entity;
struct HeroComponent;

namespace phys {
class Body;
}

/// Statics only.
class HeroData {
public:
    HeroData() = delete;

    /// The hero's clips, in the order the animation player is given them.
    static inline const std::vector<std::string> clips = {"ArcherIdle",     "ArcherGrabItem", "ArcherJump",
                                                          "ArcherJumpFall", "ArcherJumpLand", "ArcherRun",
                                                          "ArcherSlideStop"};

    /// The hero entity with his picture, the treasure in pick order (left to right; the physics
    /// process's `collectibles` is sorted in place) and the sorted platform map. Not added to any
    /// System. Throws std::runtime_error for ground the map cannot represent.
    static std::shared_ptr<Entity> getHeroEntity();

    /// The platform of one ground body: its left-most and right-most top vertices.
    static Platform getPlatformFromBody(const phys::Body& body);
    /// One platform per ground body of the physics process, then joined end to start.
    static void calculatePlatformData(HeroComponent& hero);
    /// Joins `source` into `target`: extends target slopes that `source` continues the same
    /// way, appends copies of the rest.
    static void mergeSlopes(std::vector<Slope>& target, const std::vector<Slope>& source);
    /// Folds flat platforms lying one castle block above another flat platform that they cover,
    /// and trims lower platforms that are partly covered. Reorders the list.
    static void mergeCastleBlocks(std::vector<Platform>& platforms);
    /// 1: folded (the caller drops `upper`), -1: `lower` trimmed, 0: nothing changed.
    static int tryCastleBlockMerge(Platform& lower, Platform& upper);
    /// The surface height (y) of the platform at x; the end heights beyond its ends.
    static double findPlatY(const Platform& platform, double x, bool forChest = false);

    /// Two points touch when their squared distance is below 5.
    static bool touches(phys::Vec2 a, phys::Vec2 b);
    /// The lowering of a chest on a curved incline at fraction t along it.
    static double chestCorrection(double t);
};
