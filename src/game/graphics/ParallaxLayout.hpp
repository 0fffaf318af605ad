#pragma once
#include <string_view>

#include "data/SceneLayout.hpp"

/// The parallax backdrop's built-in layout as JSON text, graphics/ParallaxLayout.json built in:
/// four layers, the far pair moving by 0.6 of the backdrop position and the near pair by 0.8,
/// each pair holding runs of ground with cliffs below and scenery on top.
std::string_view parallaxLayoutText();
/// The built-in layout, read; a damaged text throws std::runtime_error naming the item.
SceneLayout parallaxLayout();
