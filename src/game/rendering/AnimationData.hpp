#pragma once
#include <string>
#include <vector>

#include "rendering/SpriteData.hpp"

/// One symbol of a sheet: a still image (one frame) or an animation (two or more).
struct AnimationData {
    std::string name;                // may carry a dotted prefix
    double scale = 1;                // the scale the frames are stored at; drawn at 1 / scale
    std::vector<SpriteData> frames;  // in playing order, at least one
};
