#pragma once
// The built-in level table: data/levels.json, compiled into the program.

#include <string_view>

/// The level table's JSON text: an array of scene layouts, level 1 first.
std::string_view levelTableText();
