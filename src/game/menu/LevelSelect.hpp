#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/LevelTable.hpp"
#include "platform/Signal.hpp"

namespace plat {
class FillSprite;
class ImageSprite;
class Node;
class Script;
class Sprite;
}  // namespace plat

class LevelButton;

/// The grid of level buttons inside the menu: four pages of at most 15 buttons (5 columns, 3
/// rows) over a dimmed panel, with arrows to the previous and next page.
class LevelSelect {
public:
    /// Hangs its panel, buttons and arrows into `container` from the first showing on and runs
    /// its timed steps on `script` (the menu's runner). Makes all 50 buttons at once.
    LevelSelect(std::shared_ptr<plat::Node> container, std::shared_ptr<plat::Script> script);
    ~LevelSelect();
    LevelSelect(const LevelSelect&) = delete;
    LevelSelect& operator=(const LevelSelect&) = delete;

    /// The first showing, at once without sound, or animated.
    void animateIn(bool instant = false);
    /// Gems and locks from storage for every button of the page shown.
    void updateCrystals();
    /// Switches at once to the page holding `level`; nothing for 0 or a level of the page shown.
    void setPageToShowLevel(int level);
    /// The arrows' action: the page before (-1) or after (+1), with the pops of the buttons.
    void changePage(int direction);
    /// A level button's action: pans from the menu into `level`.
    static void levelClicked(int level);
    /// Lays the panel, the buttons and the arrows out against the visible bounds.
    void resize();

    std::vector<LevelButton*> getButtonsForPage(int page) const;
    void animatePopIn(LevelButton& button, double t = 0.3);
    void animatePopOut(LevelButton& button, LevelButton* successor = nullptr);
    void putInButton(plat::Node& arrow);
    void putOutButton(plat::Node& arrow);
    void putButtonNow(plat::Node& arrow);

    static constexpr int rows = 3;
    static constexpr int cols = 5;
    static constexpr int perPage = rows * cols;
    static constexpr int pageCount = (levelCount + perPage - 1) / perPage;  // 4 for 50 levels

    std::shared_ptr<plat::Node> container;
    std::shared_ptr<plat::Script> script;
    std::vector<std::unique_ptr<LevelButton>> buttons;  // level i + 1 at i
    std::vector<std::vector<LevelButton*>> pageToButtons;
    int curPage = 0;
    bool changingPage = false;
    std::shared_ptr<plat::FillSprite> overlay;  // the panel
    std::shared_ptr<plat::Node> overlayEntity;  // made at the first showing
    std::shared_ptr<plat::ImageSprite> prevButton, nextButton;
    std::shared_ptr<plat::Node> prevButtonEntity, nextButtonEntity;
    bool prevDisplayed = false, nextDisplayed = false;

private:
    plat::Sprite& arrowSprite(plat::Node& arrow) const;
    bool& displayedFlag(plat::Node& arrow);
    std::uint64_t& arrowGeneration(plat::Node& arrow);
    bool onPage(const LevelButton& button, int page) const;

    // Bumped by every slide and every instant placing of an arrow, so that a pending step of an
    // earlier slide (input on, detachment) does not undo a later one.
    std::uint64_t prevGeneration_ = 0, nextGeneration_ = 0;
    plat::ScopedConnection resized_;
};
