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
    using Sprites = std::vector<std::shared_ptr<plat::Sprite>>;

    /// Builds the whole screen from the built-in layout; it is not yet in the view. A symbol the
    /// library lacks throws "Missing symbol".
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
    /// Play: level 1 at once on a first run, else the level select.
    void playClicked();
    /// Instead of the intro: the menu at rest with the level select open on the page of
    /// `level`, as a player who chose that level finds it.
    void showLevelSelectNow(int level);
    /// Disposes the title and Play.
    void removeExtras();
    /// Lays the screen out against the visible bounds; `resized` also re-places the resting
    /// buttons, as after the intro.
    void positionContainers(bool resized = false);
    /// Glides a container from (dx, dy) before its place into it over `seconds`.
    void animateGroup(plat::Sprite& sprite, double dx, double dy, double seconds);

    /// Builds the sprites of a layout into the four containers and `allItems`.
    void init(const SceneLayout& layout);
    /// The start-up treatment of one layout sprite by its name (the animated ones).
    void handleGraphics(plat::Sprite& sprite, const std::string& name);

    /// Settings pop-out: opens a closed group and closes an open one, above `master`.
    void toggleGroup(const Sprites& items, plat::Sprite& master);
    /// Places the group at `x`; `resized` also lays it out against the visible bottom.
    void positionGroup(const Sprites& items, plat::Sprite& master, double x, bool resized);
    void setPxSnapping(const Sprites& items, bool on);
    /// The switches' actions: flip the setting, store it, show it on the cover.
    void toogleMusic();
    void toogleSfx();

    static inline Menu* instance = nullptr;

    std::shared_ptr<plat::Node> leftContainer, centerContainer, rightContainer, topContainer;
    std::map<std::string, std::shared_ptr<plat::Sprite>> allItems;  // by layout name
    Sprites settingsGroup;                                          // Music, then Sound
    std::shared_ptr<plat::Sprite> musicCover, sfxCover;
    std::shared_ptr<plat::Node> moreGamesButton;
    std::shared_ptr<plat::Node> selectionContainer;
    std::unique_ptr<LevelSelect> levelSelect;
    std::shared_ptr<plat::Script> script;

private:
    plat::Sprite& item(const std::string& name) const;
    std::shared_ptr<plat::Sprite> itemPtr(const std::string& name) const;
    plat::Sprite& containerSprite(const std::shared_ptr<plat::Node>& container) const;
    void setUpSettings();
    /// A pressed switch takes no taps for 0.55 s.
    void holdSwitch(const std::shared_ptr<plat::Sprite>& button);
    /// The cover shrinks away for a setting on and grows to 1 for a setting off.
    void showSetting(plat::Sprite& cover, bool on);
    void introStart();
    /// The resting buttons take presses, and the screen follows every refit from now on.
    void settle(const Sprites& buttons);
    /// After the first Play: the level select at once, behind the pan into level 1.
    void readyLevelSelectBehindPan();

    plat::TimerHandle introTimer_;
    plat::ScopedConnection resized_;
};
