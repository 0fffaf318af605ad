#pragma once
// Scenes composed from the drawn symbols, for judging the art together: the title screen's fixed
// layout, a level and a castle room.

#include <filesystem>
#include <string>

#include "Art.hpp"

/// The part of the design area a preview shows.
struct Region {
    double x = 0, y = 0, w = 600, h = 400;
};

/// `scene` is "title", "level" or "castle"; the picture is the region times `zoom`.
void writePreview(const Library& lib, const std::string& scene, const std::filesystem::path& file,
                  double zoom, Region region = {});
