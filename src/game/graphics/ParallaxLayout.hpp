#pragma once
#include <string_view>

#include "data/SceneLayout.hpp"

/// The parallax backdrop's built-in layout as JSON text.
std::string_view parallaxLayoutText();
/// The built-in layout, read; a damaged text throws std::runtime_error naming the item.
SceneLayout parallaxLayout();
