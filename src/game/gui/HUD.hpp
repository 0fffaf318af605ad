#pragma once
#include <memory>

#include "platform/Node.hpp"
#include "platform/Sprite.hpp"

/// The in-level buttons, the tutorial hand and the tutorial text. Built once by the game object;
/// the display process hangs `entity` above each level scene.
class HUD {
public:
    HUD();

    void fadeIn();
    void fadeOut();
    /// (x, y): the point to show, design units.
    void showTutorialHand(double x, double y);
    void hideTutorialHand();

    bool tutorialHandShown = false;
    std::shared_ptr<plat::Node> entity;
    std::shared_ptr<plat::Sprite> container;
};
