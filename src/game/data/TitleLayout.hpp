#pragma once
// The built-in picture of the title screen, in the scene layout format.

#include <string_view>

#include "data/SceneLayout.hpp"

/// The layout's JSON text: six layers, the last one the interface (title and buttons).
std::string_view titleLayoutText();

/// The layout read from its text; a damaged text throws std::runtime_error naming the item.
SceneLayout titleLayout();
