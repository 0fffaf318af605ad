#pragma once
// A labelled overview picture of every symbol, each frame at design size, for review.

#include <filesystem>
#include <string>
#include <vector>

#include "Art.hpp"

struct ContactSheetOptions {
    double zoom = 1.0;   // picture pixels per design unit
    std::string filter;  // only symbols whose name contains this text
    int width = 2400;    // picture width in pixels
};

void writeContactSheet(const std::vector<std::pair<std::string, const Library*>>& libraries,
                       const std::filesystem::path& file, const ContactSheetOptions& options);
