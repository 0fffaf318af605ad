#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "entity/interests/Interests.hpp"
#include "platform/Signal.hpp"

class DisplayComponent;
class Entity;
class HUD;
class LogicStepper;
class MyLibrary;
class Scene;
class System;

/// The game object: owns the entity System with its processes, the main symbol library and the
/// in-level HUD, switches play on and off and enters levels.
class Game {
public:
    /// Reads "spritesheet.dat" of the loaded pack into `library`, builds the System, puts the
    /// logic stepper on the logic node and creates the HUD.
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    static bool get_running() { return running; }
    /// Off also stops the rolling-barrel sounds. Returns `flag`.
    static bool set_running(bool flag);
    /// Builds level `level` (1 to 50) into a new scene and pans to it; ignored during a pan.
    void transitionToLevel(int level);
    /// The end of the pan into a level: drops the old level and starts play.
    void transitionFinished();
    /// The backdrop a level's scene asks for: the castle for levels 26 to 50, and its parallax position.
    static void placeBackdrop(Scene& scene, int level);

    static inline Game* instance = nullptr;
    static inline System* system = nullptr;
    static inline MyLibrary* library = nullptr;
    static inline double alpha = 0;                              // fraction of a logic step elapsed
    static inline plat::GameSignal<std::int32_t> levelFinished;  // items collected; newest first

    std::unique_ptr<HUD> hud;
    Interests bodyInterests = Interests::all(64);
    std::shared_ptr<DisplayComponent> currentDisplay;  // the level entered last
    std::optional<std::vector<std::shared_ptr<Entity>>> oldEntities;

private:
    static inline bool running = false;

    std::unique_ptr<MyLibrary> library_;
    std::unique_ptr<System> system_;
    std::shared_ptr<LogicStepper> stepper_;
    plat::Connection panConnection_;  // transitionFinished, while a pan into a level runs
};
