#include "menu/GUI.hpp"

void GUI::initialize() {}
