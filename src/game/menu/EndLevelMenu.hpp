#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "menu/Scene.hpp"
#include "platform/Signal.hpp"

namespace plat {
class AnimationSprite;
class ImageSprite;
class Script;
class Sprite;
}  // namespace plat

/// The level-complete overlay: a scroll drops in with the gems earned, then the level-select,
/// restart and next buttons rise with a more-games button beneath. It never takes part in a pan;
/// it enters the view as its last child and leaves it before sending its screen signal.
class EndLevelMenu : public Scene {
public:
    /// Needs the animations "LevelCompleteScroll", "GemAppear", "PerfectAnimation" and the still
    /// images "LevelButton", "RestartButton", "NextButton", "MoreGamesButton". Not in the view yet.
    EndLevelMenu();
    ~EndLevelMenu() override;

    /// `gems`: treasure items collected, 0 to 3 (others are clamped). Enters the view and runs
    /// the entrance.
    void showIn(int gems);
    /// Sends everything off screen, leaves the view 0.9 s later and then dispatches `signal`.
    void showOutAndSignal(plat::GameSignal<>& signal);
    /// Every part at its start: parked off screen, animations at their first frame, paused.
    void setInitPosition();

    std::shared_ptr<plat::AnimationSprite> scroll;  // parent of the gems and `perfect`
    std::shared_ptr<plat::AnimationSprite> gem1, gem2, gem3;
    std::vector<std::shared_ptr<plat::AnimationSprite>> gems;  // the k-th gem earned is entry k
    std::shared_ptr<plat::AnimationSprite> perfect;            // shown only at three gems
    std::shared_ptr<plat::ImageSprite> levelButton, restartButton, nextButton;
    std::vector<std::shared_ptr<plat::ImageSprite>> buttons;  // level select, restart, next
    std::shared_ptr<plat::ImageSprite> moreGamesButton;
    std::shared_ptr<plat::Script> script;  // on the scroll's node: advances only while shown

    static inline const std::array<std::string, 3> gemSounds = {"sound/SFX/ZUB2 - Score Screen Star_1",
                                                                "sound/SFX/ZUB2 - Score Screen Star_2",
                                                                "sound/SFX/ZUB2 - Score Screen Star_3"};

    static constexpr double scrollX = 300, scrollY = 100;  // resting place, design units
    static constexpr double buttonsY = 270, moreGamesY = 340;

private:
    /// Whole-pixel drawing while the parts rest, exact positions while they move.
    void snapToPixels(bool on);
};
