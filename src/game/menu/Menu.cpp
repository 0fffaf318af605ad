#include "menu/Menu.hpp"

Menu::Menu() {
    instance = this;
    backgroundPos = -1800;
}

Menu::~Menu() {
    if (instance == this) instance = nullptr;
}

void Menu::addToDisplay() {}

void Menu::removeFromDisplay() {}

void Menu::showIn() {}

void Menu::setPageToShowLevel(int) {}
