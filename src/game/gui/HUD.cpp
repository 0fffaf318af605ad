#include "gui/HUD.hpp"

HUD::HUD() : entity(plat::Node::make("hud")), container(std::make_shared<plat::Sprite>()) {
    container->pointerEnabled = false;
    entity->add(container);
}

void HUD::fadeIn() {
    container->pointerEnabled = true;
}

void HUD::fadeOut() {
    container->pointerEnabled = false;
    hideTutorialHand();
}

void HUD::showTutorialHand(double, double) {
    tutorialHandShown = true;
}

void HUD::hideTutorialHand() {
    tutorialHandShown = false;
}
