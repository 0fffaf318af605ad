#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menu/Scene.hpp"
#include "platform/Engine.hpp"
#include "platform/Signal.hpp"

namespace plat {
class Node;
class Script;
class Sprite;
}  // namespace plat

class LevelSelect;
struct SceneLayout;

/// The title screen, which turns into the level select at the first press of Play. One instance
/// for the whole run; the camera pans it like a level scene.
class Menu : public Scene {
public:
    /// Builds the whole screen from the built-in layout; it is not yet in the view.
    Menu();
    ~Menu() override;

    /// Requests an interstitial, refreshes the level buttons and appends the menu to the view.
    void addToDisplay();
    /// Takes the menu out of the view; its runner and tweens stand still meanwhile.
    void removeFromDisplay();
    /// The intro; run once, right after the first addToDisplay.
    void showIn();
    /// Turns the level select at once to the page that holds `level`.
    void setPageToShowLevel(int level);

    static inline Menu* instance = nullptr;
};
