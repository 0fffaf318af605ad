#include "graphics/ParallaxBackgrounds.hpp"

void ParallaxBackgrounds::initialize() {}
