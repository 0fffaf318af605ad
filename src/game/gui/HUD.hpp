#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Formats.hpp"
#include "platform/Node.hpp"
#include "platform/Signal.hpp"

namespace plat {
class AnimationSprite;
class ImageSprite;
class Sprite;
class TextSprite;
}  // namespace plat

/// The in-level buttons (level select, restart), the tutorial hand and the tutorial text. Built
/// once by the game object; the display process hangs `entity` above each level scene. Its
/// coordinates are those of the design area.
class HUD {
public:
    /// Needs the still images "LevelButton" and "RestartButton", the animation "HandIconTap" and
    /// the font "handel"; reads the member "tutorial" of the parsed "texts.json".
    HUD();
    ~HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    /// Input on; the buttons grow in; the current level's tutorial text, if any, fades in.
    void fadeIn();
    /// Input off; the hand and the text go; the buttons shrink and fade out.
    void fadeOut();
    /// Pops the hand in beside (x, y), a point of the level in design units.
    void showTutorialHand(double x, double y);
    /// Shrinks the hand away if it is up.
    void hideTutorialHand();
    /// Fades the text away if it is shown.
    void hideTutorialText();
    /// Puts the buttons in the top right corner of the visible bounds; the hand and the text
    /// follow the level's tall-screen shift.
    void resized();

    std::shared_ptr<plat::Node> entity;
    std::shared_ptr<plat::Sprite> container;  // its pointer input is the HUD's input switch
    std::shared_ptr<plat::ImageSprite> selectionButton;
    std::shared_ptr<plat::ImageSprite> restartButton;
    std::vector<std::shared_ptr<plat::Sprite>> buttons;  // restart, then selection
    std::shared_ptr<plat::AnimationSprite> tutorialHand;
    bool tutorialHandShown = false;  // false from the moment its hiding begins
    std::shared_ptr<plat::TextSprite> tutorialText;
    plat::Json tutorialTexts;  // "lev" + level number -> entry

private:
    /// The hand and the text at their places over the level as it is shifted now.
    void placeOverLevel();

    double handX_ = 0, handY_ = 0;  // the hand's place in the level's design units
    double textX_ = 0, textY_ = 0;  // the text's origin, from its entry
    std::shared_ptr<plat::Node> handNode_;
    std::shared_ptr<plat::Node> textNode_;
    std::uint64_t textShowings_ = 0;  // a fade-out detaches only the showing it faded
    std::uint64_t fades_ = 0;         // each fade in or out; a later one outdates an earlier
    plat::ScopedConnection resizedConnection_;
};
