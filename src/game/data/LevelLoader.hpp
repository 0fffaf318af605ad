#pragma once
// Builds a level's entities, bodies, nails, guards and trampolines from the level table.

#include <memory>
#include <string>
#include <vector>

#include "data/SceneLayout.hpp"

class System;
struct BodyComponent;

namespace plat {
class AnimationSprite;
class Sprite;
}  // namespace plat

class LevelLoader {
public:
    LevelLoader() = delete;

    /// Builds level `levelNumber` (from 1) into `system` and makes it `lastLevel`.
    /// A number outside the table throws std::runtime_error and changes nothing.
    static void loadLevel(System& system, int levelNumber);

    /// The animation rule of an item's sprite: treasure idles between random waits,
    /// every other animation stands paused on its first frame; stills are left alone.
    static void handleAnim(plat::Sprite& sprite, ObjectType kind, const std::string& name);
    /// Rewinds and pauses the animation, then lets it play after minimum + r * range
    /// seconds (r uniform in [0, 1)), on its node's action runner.
    static void randomDelay(plat::AnimationSprite& mc, double minimum, double range);

    /// Reads the built-in level table into `levels` once; later calls do nothing. A
    /// damaged table throws std::runtime_error naming the level, layer and item.
    static void loadLevelTable();
    /// Checks what a load relies on: every item has a kind and scales, solid items have
    /// catalogue shapes, trampolines their powers, round graphics equal positive scales, and a
    /// level holds at most `maxItems` items. Throws std::runtime_error naming the level, layer
    /// and item.
    static void checkLevelTable(const std::vector<SceneLayout>& table);
    /// The same checks for one level's layout.
    static void checkLayout(const SceneLayout& layout, int levelNumber);
    /// Items a level may hold: the built-in levels hold up to 91; a level of many more bodies
    /// piled on each other takes the physics engine minutes per second of play.
    static constexpr std::size_t maxItems = 256;
    /// The level numbers the table holds, as ranges ("1 to 3, 26 to 26").
    static std::string heldLevels();

    /// Body builders of one level item; each returns a component whose body is not yet
    /// in the space (it enters when its entity joins the System). They need
    /// PhysicsProcess::space and the body catalogue.
    /// A solid item of a kind with catalogue shapes; dynamic bodies are re-centred on
    /// their centre of mass, with the sprite `offset` that keeps the art in place.
    static std::shared_ptr<BodyComponent> prepareBody(const LayoutItem& item);
    /// A nail: a static 30 x 30 sensor square centred on (x, y).
    static std::shared_ptr<BodyComponent> prepareNail(double x, double y);
    /// A trampoline's sensor strip, tilted for the angled kind.
    static std::shared_ptr<BodyComponent> getTrampolineBody(const LayoutItem& item);
    /// Pins, for each nail in order, every movable body with a solid shape under its point.
    static void handleNails(const std::vector<BodyComponent*>& nailList);
    /// Locks a guard's rotation and pins it at its centre of mass, in the space at once.
    static void pinGuard(BodyComponent& guard);

    // Level n at n - 1, up to the highest level with a file; a level without one has no layers.
    static inline std::vector<SceneLayout> levels;
    static inline int lastLevel = 0;  // the level last loaded; 0 before the first
};
